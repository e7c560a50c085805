#pragma once

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/MetricDynamicValue.hpp"

namespace metric::data {

// A value of kind Fraction: a numerator and a denominator, and their
// quotient as the derived real Value.
class FractionValue
    : public dashboard::model::HandleOf<FractionValue, &detail::Pkg::metric_data_FractionValue, MetricDynamicValue> {
public:
    class Impl;
    class Constrainables;
    // The real quotient; 0.0 for a zero denominator.
    static double quotientOf(Impl const& fraction);
    using Value = dashboard::model::Derived<&detail::Pkg::metric_data_FractionValue_Value, double, &quotientOf>;
    using Numerator = dashboard::model::Scalar<&detail::Pkg::metric_data_FractionValue_Numerator, unsigned long>;
    using Denominator = dashboard::model::Scalar<&detail::Pkg::metric_data_FractionValue_Denominator, unsigned long>;
    using Properties = dashboard::model::PropertyList<Value, Numerator, Denominator>;
    using Builder = dashboard::model::BuilderOf<FractionValue>;
    using HandleOf::HandleOf;

    static auto& numerator() { return term<Numerator>(); }
    static auto& denominator() { return term<Denominator>(); }
};

class FractionValue::Impl : public dashboard::model::ElementImplOf<FractionValue, MetricDynamicValue::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    unsigned long getNumerator() const noexcept { return get<Numerator>(); }
    void setNumerator(unsigned long numerator) { set<Numerator>(numerator); }
    unsigned long getDenominator() const noexcept { return get<Denominator>(); }
    void setDenominator(unsigned long denominator) { set<Denominator>(denominator); }
    double getValue() const { return quotientOf(*this); }

    MetricDynamicValue copy(kf::zero::Model const& targetModel) const override;
};

class FractionValue::Constrainables
    : public dashboard::model::ConstrainablesOf<FractionValue, MetricDynamicValue::Constrainables> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<Numerator> numerator = dashboard::model::instanceTerm<Numerator>(*this);
    dashboard::model::InstanceTerm<Denominator> denominator = dashboard::model::instanceTerm<Denominator>(*this);
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::FractionValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_DERIVED_BUILDER_INSTANCES(extern, metric::data::FractionValue, metric::data::MetricDynamicValue::Impl);
