#pragma once

#include "model/Generated.hpp"
#include "model/data/ValueType.hpp"

namespace metric::data {

// The abstract base of the value classes: a handle of any of them converts
// to this one on the same element. It stores nothing; its Type is derived
// from the element's class.
class MetricDynamicValue
    : public dashboard::model::HandleOf<MetricDynamicValue, &MetaPackageDashboard_datamodel::metric_data_MetricDynamicValue> {
public:
    class Impl;
    using Properties = dashboard::model::PropertyList<>;
    using Constrainables = dashboard::model::ConstrainablesOf<MetricDynamicValue>;
    using HandleOf::HandleOf;
};

class MetricDynamicValue::Impl : public dashboard::model::ElementImplOf<MetricDynamicValue, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    // The kind of the value: that of the first value class, in the order
    // Double, DoubleVector, Uint64, Uint64Vector, String, Fraction,
    // Distribution, that the element's class is or derives from; 0 for none.
    ValueType getType() const;

    // Type is always present, computed on every read and never written.
    bool hasPropertyValue(kf::zero::meta::Property const& property, ReflectionPrivateTag tag) const override;
    kf::zero::Value getPropertyValue(kf::zero::meta::Property const& property, ReflectionPrivateTag tag) const override;
    void setPropertyValue(kf::zero::meta::Property const& property, kf::zero::Value const& value,
                          ReflectionPrivateTag tag) override;

    // A copy of the element in the target model.
    virtual MetricDynamicValue copy(kf::zero::Model const& targetModel) const = 0;
};

}  // namespace metric::data
