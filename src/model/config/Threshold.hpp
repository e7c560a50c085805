#pragma once

#include <string>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/config/Classification.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data::config {

// The categories of one metric's values: the metric, a text naming what it
// applies to, and its classifications in order.
class Threshold : public dashboard::model::HandleOf<Threshold, &detail::Pkg::metric_data_config_Threshold> {
public:
    class Impl;
    class Constrainables;
    using Classifications =
        dashboard::model::Sequence<&detail::Pkg::metric_data_config_Threshold_Classifications, Classification>;
    using MetricID = dashboard::model::Scalar<&detail::Pkg::metric_data_config_Threshold_MetricID, std::u16string>;
    using AppliesTo = dashboard::model::Scalar<&detail::Pkg::metric_data_config_Threshold_AppliesTo, std::u16string>;
    using Properties = dashboard::model::PropertyList<MetricID, AppliesTo, Classifications>;
    using Builder = dashboard::model::BuilderOf<Threshold>;
    using HandleOf::HandleOf;

    static auto& classifications() { return term<Classifications>(); }
    static auto& metricID() { return term<MetricID>(); }
    static auto& appliesTo() { return term<AppliesTo>(); }
};

class Threshold::Impl : public dashboard::model::ElementImplOf<Threshold, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    std::u16string const& getMetricID() const noexcept { return get<MetricID>(); }
    void setMetricID(std::u16string const& id) { set<MetricID>(id); }
    std::u16string const& getAppliesTo() const noexcept { return get<AppliesTo>(); }
    void setAppliesTo(std::u16string const& text) { set<AppliesTo>(text); }

    auto& getClassifications() const { return get<Classifications>(); }
    auto& getClassificationsMutable() const { return getMutable<Classifications>(); }
    bool hasClassifications() const { return has<Classifications>(); }
    Classification createIntoClassifications(Classification::BuilderWrapper builder, boost::uuids::uuid const& uuid = {}) {
        return createInto<Classifications>(builder, uuid);
    }
};

class Threshold::Constrainables : public dashboard::model::ConstrainablesOf<Threshold> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<MetricID> metricID = dashboard::model::instanceTerm<MetricID>(*this);
    dashboard::model::InstanceTerm<AppliesTo> appliesTo = dashboard::model::instanceTerm<AppliesTo>(*this);
    dashboard::model::InstanceTerm<Classifications> classifications =
        dashboard::model::instanceTerm<Classifications>(*this);
};

}  // namespace metric::data::config

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::config::Threshold, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::config::Threshold);
