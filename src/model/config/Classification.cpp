/*
 * Holds the one explicit instantiation of Classification's templates and meta-class binding, which
 * other files link against.
 */
#include "model/config/Classification.hpp"

#include "meta/ClassBinding.hpp"

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::config::Classification>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::config::Classification, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::config::Classification);
