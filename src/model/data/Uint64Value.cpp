// The instances of the pattern for Uint64Value and its registry entry.
#include "meta/ClassBinding.hpp"
#include "model/data/SingleValues.hpp"

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::Uint64Value>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::Uint64Value, metric::data::MetricDynamicValue::Impl);
DASHBOARD_DERIVED_BUILDER_INSTANCES(, metric::data::Uint64Value, metric::data::MetricDynamicValue::Impl);
