#pragma once

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/config/Threshold.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data::config {

// An ordered list of thresholds.
class ThresholdConfiguration
    : public dashboard::model::HandleOf<ThresholdConfiguration, &detail::Pkg::metric_data_config_ThresholdConfiguration> {
public:
    class Impl;
    class Constrainables;
    using Thresholds =
        dashboard::model::Sequence<&detail::Pkg::metric_data_config_ThresholdConfiguration_Thresholds, Threshold>;
    using Properties = dashboard::model::PropertyList<Thresholds>;
    using Builder = dashboard::model::BuilderOf<ThresholdConfiguration>;
    using HandleOf::HandleOf;

    static auto& thresholds() { return term<Thresholds>(); }
};

class ThresholdConfiguration::Impl
    : public dashboard::model::ElementImplOf<ThresholdConfiguration, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    auto& getThresholds() const { return get<Thresholds>(); }
    auto& getThresholdsMutable() const { return getMutable<Thresholds>(); }
    bool hasThresholds() const { return has<Thresholds>(); }
    Threshold createIntoThresholds(Threshold::BuilderWrapper builder, boost::uuids::uuid const& uuid = {}) {
        return createInto<Thresholds>(builder, uuid);
    }
};

class ThresholdConfiguration::Constrainables : public dashboard::model::ConstrainablesOf<ThresholdConfiguration> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<Thresholds> thresholds = dashboard::model::instanceTerm<Thresholds>(*this);
};

}  // namespace metric::data::config

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::config::ThresholdConfiguration, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::config::ThresholdConfiguration);
