#pragma once

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/ValueType.hpp"

namespace metric::data {

// The abstract base of the value classes: a handle of any of them converts
// to this one on the same element. It stores nothing; its Type is derived
// from the element's class.
class MetricDynamicValue
    : public dashboard::model::HandleOf<MetricDynamicValue, &detail::Pkg::metric_data_MetricDynamicValue> {
public:
    class Impl;
    // The kind of the value: that of the first value class, in the order
    // Double, DoubleVector, Uint64, Uint64Vector, String, Fraction,
    // Distribution, that the element's class is or derives from; 0 for none.
    static ValueType kindOf(Impl const& value);
    using Type = dashboard::model::Derived<&detail::Pkg::metric_data_MetricDynamicValue_Type, ValueType, &kindOf>;
    using Properties = dashboard::model::PropertyList<Type>;
    using Constrainables = dashboard::model::ConstrainablesOf<MetricDynamicValue>;
    using HandleOf::HandleOf;
};

class MetricDynamicValue::Impl : public dashboard::model::ElementImplOf<MetricDynamicValue, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    ValueType getType() const { return kindOf(*this); }

    // A copy of the element in the target model.
    virtual MetricDynamicValue copy(kf::zero::Model const& targetModel) const = 0;
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::MetricDynamicValue, kf::zero::ModelElement::Impl);
