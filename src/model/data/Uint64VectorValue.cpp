// The instances of the pattern for Uint64VectorValue and its registry entry.
#include "meta/ClassBinding.hpp"
#include "model/data/SingleValues.hpp"

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::Uint64VectorValue>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::Uint64VectorValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_DERIVED_BUILDER_INSTANCES(, metric::data::Uint64VectorValue, metric::data::MetricDynamicValue::Impl);
