// Primitive sequences of status values and enumerations.
#include "PrimitiveSequenceSuite.hpp"

namespace sequencetest {

using KindsTypes = testing::Types<ResultStatus, Context, ValueType>;
INSTANTIATE_TYPED_TEST_SUITE_P(Kinds, PrimitiveSequenceTest, KindsTypes);

}  // namespace sequencetest
