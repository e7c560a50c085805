#pragma once

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data::config {

// The members of MetricRange (model/pattern/Members.hpp).
#define METRIC_DATA_CONFIG_METRIC_RANGE(_, c)      \
    _(c, Scalar, Start, start, double)             \
    _(c, Scalar, End, end, double)                 \
    _(c, Scalar, IncludeStart, includeStart, bool) \
    _(c, Scalar, IncludeEnd, includeEnd, bool)

// A numeric interval: its ends, and whether each belongs to it. A range is a
// free element of its model, referred to by classifications.
class MetricRange : public dashboard::model::HandleOf<MetricRange, &detail::Pkg::metric_data_config_MetricRange> {
public:
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<MetricRange>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_config_MetricRange, METRIC_DATA_CONFIG_METRIC_RANGE)
};

class MetricRange::Impl : public dashboard::model::ElementImplOf<MetricRange, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_CONFIG_METRIC_RANGE)
};

class MetricRange::Constrainables : public dashboard::model::ConstrainablesOf<MetricRange> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_CONFIG_METRIC_RANGE)
};

}  // namespace metric::data::config

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::config::MetricRange, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::config::MetricRange);
