/*
 * Derives a quotient from a stored numerator and denominator, and copies the pair rather than the
 * quotient.
 */
#include "model/data/FractionValue.hpp"

#include "meta/ClassBinding.hpp"
#include "model/pattern/Copies.hpp"

namespace metric::data {

double FractionValue::quotientOf(Impl const& fraction) {
    unsigned long const denominator = fraction.getDenominator();
    // A zero denominator gives 0.0 instead of a division by zero, so the result looks the same as
    // that of a zero numerator.
    if (denominator == 0) {
        return 0.0;
    }
    // Both sides are converted before dividing: 3 and 4 give 0.75, where integer division would
    // give 0.
    return static_cast<double>(fraction.getNumerator()) / static_cast<double>(denominator);
}

MetricDynamicValue FractionValue::Impl::copy(kf::zero::Model const& targetModel) const {
    return dashboard::model::copyInto<MetricDynamicValue>(*this, targetModel, [&] {
        return Builder(targetModel).set<Numerator>(getNumerator()).set<Denominator>(getDenominator()).create();
    });
}

}  // namespace metric::data

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::FractionValue>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::FractionValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_DERIVED_BUILDER_INSTANCES(, metric::data::FractionValue, metric::data::MetricDynamicValue::Impl);
