/*
 * Builds the model class from a single member list, which is expanded in the handle, in Impl and
 * in Constrainables, so a change to the list reaches all three. The list must stay in field order:
 * category, a plain value, precedes range, which refers to an element.
 */
#pragma once

#include <string>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/config/MetricRange.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data::config {

// The members of Classification (model/pattern/Members.hpp).
#define METRIC_DATA_CONFIG_CLASSIFICATION(_, c)      \
    _(c, Scalar, Category, category, std::u16string) \
    _(c, Reference, Range, range, MetricRange)

// One category of a threshold with the range of values that fall into it;
// the range is referred to, not contained.
class Classification
    : public dashboard::model::HandleOf<Classification, &detail::Pkg::metric_data_config_Classification> {
public:
    // Only declared here, because the base templates of both nested classes take Classification as
    // an argument.
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<Classification>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_config_Classification, METRIC_DATA_CONFIG_CLASSIFICATION)
};

class Classification::Impl : public dashboard::model::ElementImplOf<Classification, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_CONFIG_CLASSIFICATION)
};

class Classification::Constrainables : public dashboard::model::ConstrainablesOf<Classification> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_CONFIG_CLASSIFICATION)
};

}  // namespace metric::data::config

// Keeps including files from instantiating these templates themselves; Classification.cpp provides
// them.
DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::config::Classification, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::config::Classification);
