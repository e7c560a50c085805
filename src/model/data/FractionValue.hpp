/*
 * Declares the fraction value as a handle, an implementation and a set of query terms, all driven
 * by one member list. Numerator and Denominator are stored, while Value is computed through
 * quotientOf, so it cannot drift from them. A member added to the list reaches all three classes
 * at once.
 */
#pragma once

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/MetricDynamicValue.hpp"

namespace metric::data {

// The members of FractionValue (model/pattern/Members.hpp).
#define METRIC_DATA_FRACTION_VALUE(_, c)                  \
    _(c, Derived, Value, value, double, &quotientOf)      \
    _(c, Scalar, Numerator, numerator, unsigned long)     \
    _(c, Scalar, Denominator, denominator, unsigned long) \
    _(c, Operation, copy)

// A value of kind Fraction: a numerator and a denominator, and their
// quotient as the derived real Value.
class FractionValue
    : public dashboard::model::HandleOf<FractionValue, &detail::Pkg::metric_data_FractionValue, MetricDynamicValue> {
public:
    class Impl;
    class Constrainables;
    // The real quotient; 0.0 for a zero denominator.
    static double quotientOf(Impl const& fraction);
    using Builder = dashboard::model::BuilderOf<FractionValue>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_FractionValue, METRIC_DATA_FRACTION_VALUE)
};

// Inherits the pure virtual copy of MetricDynamicValue::Impl, so it has to override it before an
// element can be built. The override returns the base handle type, which lets callers copy any
// value without knowing its class.
class FractionValue::Impl : public dashboard::model::ElementImplOf<FractionValue, MetricDynamicValue::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_FRACTION_VALUE)

    MetricDynamicValue copy(kf::zero::Model const& targetModel) const override;
};

class FractionValue::Constrainables
    : public dashboard::model::ConstrainablesOf<FractionValue, MetricDynamicValue::Constrainables> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_FRACTION_VALUE)
};

}  // namespace metric::data

// These name the same class and base implementation as the lines ending FractionValue.cpp; change
// both places together.
DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::FractionValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_DERIVED_BUILDER_INSTANCES(extern, metric::data::FractionValue, metric::data::MetricDynamicValue::Impl);
