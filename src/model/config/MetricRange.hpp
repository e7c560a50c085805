#pragma once

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data::config {

// A numeric interval: its ends, and whether each belongs to it. A range is a
// free element of its model, referred to by classifications.
class MetricRange : public dashboard::model::HandleOf<MetricRange, &detail::Pkg::metric_data_config_MetricRange> {
public:
    class Impl;
    class Constrainables;
    using Start = dashboard::model::Scalar<&detail::Pkg::metric_data_config_MetricRange_Start, double>;
    using End = dashboard::model::Scalar<&detail::Pkg::metric_data_config_MetricRange_End, double>;
    using IncludeStart = dashboard::model::Scalar<&detail::Pkg::metric_data_config_MetricRange_IncludeStart, bool>;
    using IncludeEnd = dashboard::model::Scalar<&detail::Pkg::metric_data_config_MetricRange_IncludeEnd, bool>;
    using Properties = dashboard::model::PropertyList<Start, End, IncludeStart, IncludeEnd>;
    using Builder = dashboard::model::BuilderOf<MetricRange>;
    using HandleOf::HandleOf;

    static auto& start() { return term<Start>(); }
    static auto& end() { return term<End>(); }
    static auto& includeStart() { return term<IncludeStart>(); }
    static auto& includeEnd() { return term<IncludeEnd>(); }
};

class MetricRange::Impl : public dashboard::model::ElementImplOf<MetricRange, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    double getStart() const noexcept { return get<Start>(); }
    void setStart(double value) { set<Start>(value); }
    double getEnd() const noexcept { return get<End>(); }
    void setEnd(double value) { set<End>(value); }
    bool getIncludeStart() const noexcept { return get<IncludeStart>(); }
    void setIncludeStart(bool value) { set<IncludeStart>(value); }
    bool getIncludeEnd() const noexcept { return get<IncludeEnd>(); }
    void setIncludeEnd(bool value) { set<IncludeEnd>(value); }
};

class MetricRange::Constrainables : public dashboard::model::ConstrainablesOf<MetricRange> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<Start> start = dashboard::model::instanceTerm<Start>(*this);
    dashboard::model::InstanceTerm<End> end = dashboard::model::instanceTerm<End>(*this);
    dashboard::model::InstanceTerm<IncludeStart> includeStart = dashboard::model::instanceTerm<IncludeStart>(*this);
    dashboard::model::InstanceTerm<IncludeEnd> includeEnd = dashboard::model::instanceTerm<IncludeEnd>(*this);
};

}  // namespace metric::data::config

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::config::MetricRange, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::config::MetricRange);
