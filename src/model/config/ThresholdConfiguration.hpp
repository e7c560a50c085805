/*
 * Describes ThresholdConfiguration by a member list with a single sequence of Threshold elements,
 * which the handle, the implementation and the query class each expand. Code that holds a handle
 * reaches the members through the implementation.
 */
#pragma once

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/config/Threshold.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data::config {

// The members of ThresholdConfiguration (model/pattern/Members.hpp).
#define METRIC_DATA_CONFIG_THRESHOLD_CONFIGURATION(_, c) \
    _(c, Sequence, Thresholds, thresholds, Threshold)

// An ordered list of thresholds.
class ThresholdConfiguration
    : public dashboard::model::HandleOf<ThresholdConfiguration, &detail::Pkg::metric_data_config_ThresholdConfiguration> {
public:
    // Declared inside the handle and defined below it, because its base names the handle class.
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<ThresholdConfiguration>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_config_ThresholdConfiguration, METRIC_DATA_CONFIG_THRESHOLD_CONFIGURATION)
};

class ThresholdConfiguration::Impl
    : public dashboard::model::ElementImplOf<ThresholdConfiguration, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    // Must expand the same list as the handle; a member present in only one of them would leave
    // the two out of step.
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_CONFIG_THRESHOLD_CONFIGURATION)
};

class ThresholdConfiguration::Constrainables : public dashboard::model::ConstrainablesOf<ThresholdConfiguration> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_CONFIG_THRESHOLD_CONFIGURATION)
};

}  // namespace metric::data::config

// Pairs with the use in ThresholdConfiguration.cpp, whose type arguments have to stay the same as
// these.
DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::config::ThresholdConfiguration, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::config::ThresholdConfiguration);
