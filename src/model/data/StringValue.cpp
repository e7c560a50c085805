// The instances of the pattern for StringValue and its registry entry.
#include "meta/ClassBinding.hpp"
#include "model/data/SingleValues.hpp"

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::StringValue>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::StringValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_DERIVED_BUILDER_INSTANCES(, metric::data::StringValue, metric::data::MetricDynamicValue::Impl);
