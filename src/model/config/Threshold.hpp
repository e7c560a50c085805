/*
 * Describes Threshold once, in a member list that takes another macro as its argument, and applies
 * that list to the handle, the implementation and the query terms. A member added to the list
 * therefore reaches all three classes together.
 */
#pragma once

#include <string>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/config/Classification.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data::config {

// The members of Threshold (model/pattern/Members.hpp).
#define METRIC_DATA_CONFIG_THRESHOLD(_, c)                           \
    _(c, Scalar, MetricID, metricID, std::u16string)                 \
    _(c, Scalar, AppliesTo, appliesTo, std::u16string)               \
    _(c, Sequence, Classifications, classifications, Classification)

// The categories of one metric's values: the metric, a text naming what it
// applies to, and its classifications in order.
class Threshold : public dashboard::model::HandleOf<Threshold, &detail::Pkg::metric_data_config_Threshold> {
public:
    // Only declared here; the definition follows once the handle class, which its base takes as an
    // argument, is complete.
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<Threshold>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_config_Threshold, METRIC_DATA_CONFIG_THRESHOLD)
};

class Threshold::Impl : public dashboard::model::ElementImplOf<Threshold, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_CONFIG_THRESHOLD)
};

class Threshold::Constrainables : public dashboard::model::ConstrainablesOf<Threshold> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    // The same list as in the handle and Impl, so the query terms cannot drift from the members.
    DASHBOARD_QUERY_TERMS(METRIC_DATA_CONFIG_THRESHOLD)
};

}  // namespace metric::data::config

// Needs the matching use with an empty first argument in Threshold.cpp.
DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::config::Threshold, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::config::Threshold);
