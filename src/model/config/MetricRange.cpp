/*
 * Holds the explicit instantiations for MetricRange that the header, passing extern where the
 * argument here is empty, only declares.
 */
#include "model/config/MetricRange.hpp"

#include "meta/ClassBinding.hpp"

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::config::MetricRange>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::config::MetricRange, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::config::MetricRange);
