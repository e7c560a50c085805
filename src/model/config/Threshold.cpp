/*
 * Gives Threshold its class binding and the instances that its header, with extern, only declares.
 */
#include "model/config/Threshold.hpp"

#include "meta/ClassBinding.hpp"

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::config::Threshold>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::config::Threshold, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::config::Threshold);
