/*
 * Instantiates the class binding, element and builder templates of RunInfo in one place.
 */
#include "model/data/RunInfo.hpp"

#include "meta/ClassBinding.hpp"

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::RunInfo>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::RunInfo, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::RunInfo);
