#pragma once

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/ValueType.hpp"

namespace metric::data {

// The members of MetricDynamicValue (model/pattern/Members.hpp).
#define METRIC_DATA_METRIC_DYNAMIC_VALUE(_, c)    \
    _(c, Derived, Type, type, ValueType, &kindOf) \
    _(c, Operation, copy)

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
    using Constrainables = dashboard::model::ConstrainablesOf<MetricDynamicValue>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_MetricDynamicValue, METRIC_DATA_METRIC_DYNAMIC_VALUE)
};

class MetricDynamicValue::Impl : public dashboard::model::ElementImplOf<MetricDynamicValue, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_METRIC_DYNAMIC_VALUE)

    // A copy of the element in the target model.
    virtual MetricDynamicValue copy(kf::zero::Model const& targetModel) const = 0;
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::MetricDynamicValue, kf::zero::ModelElement::Impl);
