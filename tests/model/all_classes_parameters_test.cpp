// The shared invariants over dependencies, parameters and value meta
// information, one class per line.
#include "EveryClass.hpp"
#include "model/data/AlgorithmDependency.hpp"
#include "model/data/MetricValueMetaInfo.hpp"
#include "model/data/ParameterMetaInfo.hpp"
#include "model/data/ParameterValue.hpp"

namespace everyclass {

EVERYCLASS_NAMED_MEMBERS(AlgorithmDependency, METRIC_DATA_ALGORITHM_DEPENDENCY)
EVERYCLASS_NAMED_MEMBERS(MetricValueMetaInfo, METRIC_DATA_METRIC_VALUE_META_INFO)
EVERYCLASS_NAMED_MEMBERS(ParameterMetaInfo, METRIC_DATA_PARAMETER_META_INFO)
EVERYCLASS_NAMED_MEMBERS(ParameterValue, METRIC_DATA_PARAMETER_VALUE)

using ParameterClasses = testing::Types<
    AlgorithmDependency,
    MetricValueMetaInfo,
    ParameterMetaInfo,
    ParameterValue>;
INSTANTIATE_TYPED_TEST_SUITE_P(Parameters, EveryClass, ParameterClasses);

}  // namespace everyclass
