// The shared invariants over the dynamic algorithm descriptor and meta-info
// classes, one class per line.
#include "EveryClass.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"

namespace everyclass {

EVERYCLASS_NAMED_MEMBERS(AlgorithmDynamicProperties, METRIC_DATA_ALGORITHM_DYNAMIC_PROPERTIES)
EVERYCLASS_NAMED_MEMBERS(AlgorithmMetaInfo, METRIC_DATA_ALGORITHM_META_INFO)

using DescriptorClasses = testing::Types<
    AlgorithmDynamicProperties,
    AlgorithmMetaInfo>;
INSTANTIATE_TYPED_TEST_SUITE_P(Descriptors, EveryClass, DescriptorClasses);

}  // namespace everyclass
