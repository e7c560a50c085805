/*
 * Holds the one explicit instantiation of Configuration's templates and meta-class binding, which
 * other files link against.
 */
#include "model/config/Configuration.hpp"

#include "meta/ClassBinding.hpp"

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::config::Configuration>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::config::Configuration, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::config::Configuration);
