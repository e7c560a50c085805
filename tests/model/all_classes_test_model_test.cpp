// The shared invariants over the tests' own classes, one class per line.
#include "EveryClass.hpp"

namespace everyclass {

using TestModelClasses = testing::Types<
    testmodel::Owner,
    testmodel::Node>;
INSTANTIATE_TYPED_TEST_SUITE_P(TestModel, EveryClass, TestModelClasses);

}  // namespace everyclass
