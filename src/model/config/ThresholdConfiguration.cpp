/*
 * Gives ThresholdConfiguration its class binding and the element and builder instances that its
 * header, with extern, only declares.
 */
#include "model/config/ThresholdConfiguration.hpp"

#include "meta/ClassBinding.hpp"

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::config::ThresholdConfiguration>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::config::ThresholdConfiguration, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::config::ThresholdConfiguration);
