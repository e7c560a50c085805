#include "meta/Bindings.hpp"

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/config/Classification.hpp"
#include "model/config/MetricRange.hpp"
#include "model/config/Threshold.hpp"
#include "model/config/ThresholdConfiguration.hpp"
#include "model/data/AlgorithmDependency.hpp"
#include "model/data/MetricDynamicValue.hpp"
#include "model/data/ParameterMetaInfo.hpp"
#include "model/data/ParameterValue.hpp"
#include "model/data/SingleValues.hpp"

namespace dashboard::meta {

// One entry per model class and per reflectively callable operation, by
// member number.
std::span<ClassBinding const> classBindings() {
    using namespace metric::data;
    static ClassBinding const classes[] = {
        classBinding<AlgorithmDependency>(), classBinding<DoubleValue>(),       classBinding<DoubleVectorValue>(),
        classBinding<MetricDynamicValue>(),  classBinding<ParameterMetaInfo>(), classBinding<ParameterValue>(),
        classBinding<StringValue>(),         classBinding<Uint64Value>(),       classBinding<Uint64VectorValue>(),
        classBinding<config::Classification>(),
        classBinding<config::MetricRange>(),
        classBinding<config::Threshold>(),
        classBinding<config::ThresholdConfiguration>(),
    };
    return classes;
}

std::span<InvokerBinding const> invokerBindings() {
    return {};
}

}  // namespace dashboard::meta
