/*
 * Builds the model's root class from one member list that the handle, Impl and Constrainables all
 * expand. The name comes first as a plain value, and the element-valued sequence and map follow,
 * as field order demands. The map names AlgorithmDynamicProperties::Impl::getID as the source of
 * its keys, so an entry's key comes from the entry itself.
 */
#pragma once

#include <string>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/config/ThresholdConfiguration.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data::config {

// The members of Configuration (model/pattern/Members.hpp).
#define METRIC_DATA_CONFIG_CONFIGURATION(_, c)                                                              \
    _(c, Scalar, Name, name, std::u16string)                                                                \
    _(c, Sequence, ThresholdConfigurations, thresholdConfigurations, ThresholdConfiguration)                \
    _(c, Map, AlgorithmConfigurations, algorithmConfigurations, std::u16string, AlgorithmDynamicProperties, \
      &AlgorithmDynamicProperties::Impl::getID)

// The root of a configuration: its name, its threshold configurations in
// order, and the configured algorithm instances keyed by their ID.
class Configuration : public dashboard::model::HandleOf<Configuration, &detail::Pkg::metric_data_config_Configuration> {
public:
    // Only declared here, because the base templates of both nested classes take Configuration as
    // an argument.
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<Configuration>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_config_Configuration, METRIC_DATA_CONFIG_CONFIGURATION)
};

class Configuration::Impl : public dashboard::model::ElementImplOf<Configuration, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_CONFIG_CONFIGURATION)
};

class Configuration::Constrainables : public dashboard::model::ConstrainablesOf<Configuration> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_CONFIG_CONFIGURATION)
};

}  // namespace metric::data::config

// Keeps including files from instantiating these templates themselves; Configuration.cpp provides
// them.
DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::config::Configuration, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::config::Configuration);
