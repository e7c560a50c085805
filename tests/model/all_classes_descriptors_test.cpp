// The shared invariants over the algorithm descriptor classes, one class
// per line.
#include "EveryClass.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"
#include "model/data/AlgorithmStaticProperties.hpp"

namespace everyclass {

EVERYCLASS_NAMED_MEMBERS(AlgorithmDynamicProperties, METRIC_DATA_ALGORITHM_DYNAMIC_PROPERTIES)
EVERYCLASS_NAMED_MEMBERS(AlgorithmMetaInfo, METRIC_DATA_ALGORITHM_META_INFO)
EVERYCLASS_NAMED_MEMBERS(AlgorithmStaticProperties, METRIC_DATA_ALGORITHM_STATIC_PROPERTIES)

using DescriptorClasses = testing::Types<
    AlgorithmDynamicProperties,
    AlgorithmMetaInfo,
    AlgorithmStaticProperties>;
INSTANTIATE_TYPED_TEST_SUITE_P(Descriptors, EveryClass, DescriptorClasses);

}  // namespace everyclass
