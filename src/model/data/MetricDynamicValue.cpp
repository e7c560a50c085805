/*
 * Derives the kind of a value from its metaclass, by walking a fixed table that pairs each value
 * class with its ValueType.
 */
#include "model/data/MetricDynamicValue.hpp"

#include "meta/ClassBinding.hpp"

#include <utility>

namespace metric::data {

ValueType MetricDynamicValue::kindOf(Impl const& value) {
    auto const* package = MetaPackageDashboard_datamodel::getInstance();
    std::pair<kf::zero::meta::Class const*, ValueType> const kinds[] = {
        {&package->metric_data_DoubleValue, ValueType::Double},
        {&package->metric_data_DoubleVectorValue, ValueType::DoubleVector},
        {&package->metric_data_Uint64Value, ValueType::Uint64},
        {&package->metric_data_Uint64VectorValue, ValueType::Uint64Vector},
        {&package->metric_data_StringValue, ValueType::String},
        {&package->metric_data_FractionValue, ValueType::Fraction},
        {&package->metric_data_DistributionValue, ValueType::Distribution},
    };
    kf::zero::meta::Class const& cls = value.getMetaClass();
    // The first conforming entry wins, and conformance includes subclasses. A fraction element
    // passes over five entries and stops at the sixth, giving ValueType::Fraction. A new value
    // class needs an entry here, or its kind comes out as 0.
    for (auto const& [kind, type] : kinds) {
        if (cls->conformsTo(*kind)) {
            return type;
        }
    }
    return static_cast<ValueType>(0);
}

}  // namespace metric::data

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::MetricDynamicValue>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::MetricDynamicValue, kf::zero::ModelElement::Impl);
