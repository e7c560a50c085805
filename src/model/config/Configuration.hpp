#pragma once

#include <string>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/config/ThresholdConfiguration.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data::config {

// The root of a configuration: its name, its threshold configurations in
// order, and the configured algorithm instances keyed by their ID.
class Configuration : public dashboard::model::HandleOf<Configuration, &detail::Pkg::metric_data_config_Configuration> {
public:
    class Impl;
    class Constrainables;
    using Name = dashboard::model::Scalar<&detail::Pkg::metric_data_config_Configuration_Name, std::u16string>;
    using ThresholdConfigurations =
        dashboard::model::Sequence<&detail::Pkg::metric_data_config_Configuration_ThresholdConfigurations,
                                   ThresholdConfiguration>;
    using AlgorithmConfigurations =
        dashboard::model::Map<&detail::Pkg::metric_data_config_Configuration_AlgorithmConfigurations, std::u16string,
                              AlgorithmDynamicProperties, &AlgorithmDynamicProperties::Impl::getID>;
    using Properties = dashboard::model::PropertyList<Name, ThresholdConfigurations, AlgorithmConfigurations>;
    using Builder = dashboard::model::BuilderOf<Configuration>;
    using HandleOf::HandleOf;

    static auto& name() { return term<Name>(); }
    static auto& thresholdConfigurations() { return term<ThresholdConfigurations>(); }
    static auto& algorithmConfigurations() { return term<AlgorithmConfigurations>(); }
};

class Configuration::Impl : public dashboard::model::ElementImplOf<Configuration, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    std::u16string const& getName() const noexcept { return get<Name>(); }
    void setName(std::u16string const& name) { set<Name>(name); }

    auto& getThresholdConfigurations() const { return get<ThresholdConfigurations>(); }
    auto& getThresholdConfigurationsMutable() const { return getMutable<ThresholdConfigurations>(); }
    bool hasThresholdConfigurations() const { return has<ThresholdConfigurations>(); }
    ThresholdConfiguration createIntoThresholdConfigurations(ThresholdConfiguration::BuilderWrapper builder,
                                                             boost::uuids::uuid const& uuid = {}) {
        return createInto<ThresholdConfigurations>(builder, uuid);
    }

    // The map resolves its proxies first unless resolutions are under way.
    auto& getAlgorithmConfigurations() const { return get<AlgorithmConfigurations>(); }
    auto& getAlgorithmConfigurationsMutable() const { return getMutable<AlgorithmConfigurations>(); }
    bool hasAlgorithmConfigurations() const { return has<AlgorithmConfigurations>(); }
    AlgorithmDynamicProperties createIntoAlgorithmConfigurations(AlgorithmDynamicProperties::BuilderWrapper builder,
                                                                 boost::uuids::uuid const& uuid = {}) {
        return createInto<AlgorithmConfigurations>(builder, uuid);
    }
};

class Configuration::Constrainables : public dashboard::model::ConstrainablesOf<Configuration> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<Name> name = dashboard::model::instanceTerm<Name>(*this);
    dashboard::model::InstanceTerm<ThresholdConfigurations> thresholdConfigurations =
        dashboard::model::instanceTerm<ThresholdConfigurations>(*this);
    dashboard::model::InstanceTerm<AlgorithmConfigurations> algorithmConfigurations =
        dashboard::model::instanceTerm<AlgorithmConfigurations>(*this);
};

}  // namespace metric::data::config

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::config::Configuration, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::config::Configuration);
