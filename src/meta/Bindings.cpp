/*
 * Two constant tables tie the schema's member numbers to compiled code. The weaver in
 * MetaPackageDashboard_datamodel.cpp scans them for the number of the row it is finishing: a class
 * entry yields the factories passed to registerType, an invoker entry yields the function whose
 * result goes to setInvoker. Lookup is by number, so the order of entries carries no meaning, and
 * a row that matches no entry is passed over without an error.
 */
#include "meta/Bindings.hpp"

#include "meta/Invokers.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/config/Classification.hpp"
#include "model/config/Configuration.hpp"
#include "model/config/MetricRange.hpp"
#include "model/config/Threshold.hpp"
#include "model/config/ThresholdConfiguration.hpp"
#include "model/data/AlgorithmDependency.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"
#include "model/data/AlgorithmStaticProperties.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/DistributionValue.hpp"
#include "model/data/FractionValue.hpp"
#include "model/data/MetricDynamicValue.hpp"
#include "model/data/MetricValueMetaInfo.hpp"
#include "model/data/ParameterMetaInfo.hpp"
#include "model/data/ParameterValue.hpp"
#include "model/data/Result.hpp"
#include "model/data/ResultClassification.hpp"
#include "model/data/RunInfo.hpp"
#include "model/data/SingleValues.hpp"

namespace dashboard::meta {

// One entry per model class and per reflectively callable operation, by
// member number.
std::span<ClassBinding const> classBindings() {
    using namespace metric::data;
    // Filled on the first call, not at load time, because the first metamodel build runs while the
    // library loads and may come before this file's own globals are set up. A new model class
    // needs an entry here and an explicit instantiation of classBinding in its own translation
    // unit, or the link fails.
    static ClassBinding const classes[] = {
        classBinding<AlgorithmDependency>(),
        classBinding<AlgorithmDynamicProperties>(),
        classBinding<AlgorithmMetaInfo>(),
        classBinding<AlgorithmStaticProperties>(),
        classBinding<ArtifactReference>(),
        classBinding<DistributionValue>(),
        classBinding<DoubleValue>(),
        classBinding<DoubleVectorValue>(),
        classBinding<FractionValue>(),
        classBinding<MetricDynamicValue>(),
        classBinding<MetricValueMetaInfo>(),
        classBinding<ParameterMetaInfo>(),
        classBinding<ParameterValue>(),
        classBinding<Result>(),
        classBinding<ResultClassification>(),
        classBinding<RunInfo>(),
        classBinding<StringValue>(),
        classBinding<Uint64Value>(),
        classBinding<Uint64VectorValue>(),
        classBinding<config::Classification>(),
        classBinding<config::Configuration>(),
        classBinding<config::MetricRange>(),
        classBinding<config::Threshold>(),
        classBinding<config::ThresholdConfiguration>(),
    };
    return classes;
}

std::span<InvokerBinding const> invokerBindings() {
    using namespace metric::data;
    using kf::zero::meta::Invoker;
    namespace row = schema::row;
    // The template arguments must repeat the operation's signature exactly, since the member
    // pointer has to convert to the invoker's Method type; ConstInvoker fits const operations,
    // Invoker the others. For getMetaInfoForLocale the single std::string parameter means that
    // invoke() wants exactly one Value holding a std::string and answers an AlgorithmMetaInfo
    // element. The void operations answer boost::none.
    static InvokerBinding const invokers[] = {
        {row::metric_data_AlgorithmDynamicProperties_getMetaInfoForCurrentLocale,
         &makeInvoker<kf::zero::meta::ConstInvoker<AlgorithmMetaInfo, AlgorithmDynamicProperties>,
                      &AlgorithmDynamicProperties::Impl::getMetaInfoForCurrentLocale>},
        {row::metric_data_AlgorithmDynamicProperties_getMetaInfoForLocale,
         &makeInvoker<kf::zero::meta::ConstInvoker<AlgorithmMetaInfo, AlgorithmDynamicProperties, std::string const&>,
                      &AlgorithmDynamicProperties::Impl::getMetaInfoForLocale>},
        {row::metric_data_AlgorithmDynamicProperties_addLocale,
         &makeInvoker<Invoker<void, AlgorithmDynamicProperties, std::string const&>,
                      &AlgorithmDynamicProperties::Impl::addLocale>},
        {row::metric_data_AlgorithmDynamicProperties_addAlgorithmDependency,
         &makeInvoker<Invoker<void, AlgorithmDynamicProperties, std::u16string const&>,
                      &AlgorithmDynamicProperties::Impl::addAlgorithmDependency>},
        {row::metric_data_ArtifactReference_removeResult,
         &makeInvoker<Invoker<void, ArtifactReference, boost::uuids::uuid const&>,
                      &ArtifactReference::Impl::removeResult>},
        {row::metric_data_ArtifactReference_updateFrom,
         &makeInvoker<Invoker<void, ArtifactReference, ArtifactReference const&>,
                      &ArtifactReference::Impl::updateFrom>},
    };
    // The span points into the static array, so callers may keep it after the return.
    return invokers;
}

}  // namespace dashboard::meta
