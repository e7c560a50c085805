#include "meta/Bindings.hpp"

#include "collections/Factories.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/data/AlgorithmDependency.hpp"
#include "model/data/MetricDynamicValue.hpp"
#include "model/data/ParameterMetaInfo.hpp"
#include "model/data/ParameterValue.hpp"
#include "model/data/SingleValues.hpp"

namespace dashboard::meta {

namespace {

namespace member {
#define DM_CLASS(number, handle, ...) constexpr int handle = number;
#include "meta/Schema.def"
}  // namespace member

template <class T>
constexpr ClassBinding bind(int number) {
    if constexpr (std::is_abstract_v<typename T::Impl>) {
        return {number, &kf::zero::meta::createCollection<T>, nullptr};
    } else {
        return {number, &kf::zero::meta::createCollection<T>, &MetaPackageDashboard_datamodel::createBuilder<T>};
    }
}

using namespace metric::data;

constexpr ClassBinding classes[] = {
    bind<AlgorithmDependency>(member::metric_data_AlgorithmDependency),
    bind<DoubleValue>(member::metric_data_DoubleValue),
    bind<DoubleVectorValue>(member::metric_data_DoubleVectorValue),
    bind<MetricDynamicValue>(member::metric_data_MetricDynamicValue),
    bind<ParameterMetaInfo>(member::metric_data_ParameterMetaInfo),
    bind<ParameterValue>(member::metric_data_ParameterValue),
    bind<StringValue>(member::metric_data_StringValue),
    bind<Uint64Value>(member::metric_data_Uint64Value),
    bind<Uint64VectorValue>(member::metric_data_Uint64VectorValue),
};

}  // namespace

// One entry per model class and per reflectively callable operation, by
// member number.
std::span<ClassBinding const> classBindings() {
    return classes;
}

std::span<InvokerBinding const> invokerBindings() {
    return {};
}

}  // namespace dashboard::meta
