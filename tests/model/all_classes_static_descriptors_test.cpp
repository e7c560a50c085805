// The shared invariants over the static algorithm descriptor class.
#include "EveryClass.hpp"
#include "model/data/AlgorithmStaticProperties.hpp"

namespace everyclass {

EVERYCLASS_NAMED_MEMBERS(AlgorithmStaticProperties, METRIC_DATA_ALGORITHM_STATIC_PROPERTIES)

using StaticDescriptorClasses = testing::Types<AlgorithmStaticProperties>;
INSTANTIATE_TYPED_TEST_SUITE_P(StaticDescriptors, EveryClass, StaticDescriptorClasses);

}  // namespace everyclass
