// The shared invariants over dependencies, parameters and value meta
// information, one class per line.
#include "EveryClass.hpp"
#include "model/data/AlgorithmDependency.hpp"
#include "model/data/MetricValueMetaInfo.hpp"
#include "model/data/ParameterMetaInfo.hpp"
#include "model/data/ParameterValue.hpp"

namespace everyclass {

using ParameterClasses = testing::Types<
    AlgorithmDependency,
    MetricValueMetaInfo,
    ParameterMetaInfo,
    ParameterValue>;
INSTANTIATE_TYPED_TEST_SUITE_P(Parameters, EveryClass, ParameterClasses);

}  // namespace everyclass
