/*
 * Picks the builder class that matches a value kind, lets a temporary builder create the element
 * in the given model, and returns it as the common MetricDynamicValue handle.
 */
#include "model/data/ValueCreation.hpp"

#include "model/data/DistributionValue.hpp"
#include "model/data/FractionValue.hpp"
#include "model/data/SingleValues.hpp"

namespace metric::data {

MetricDynamicValue createValueForType(kf::zero::Model model, ValueType const& type) {
    // With no default label, compilers that check enum switches can warn when ValueType gains a
    // kind that has no case here.
    switch (type) {
        case ValueType::Double: return DoubleValue::Builder(model).create();
        case ValueType::DoubleVector: return DoubleVectorValue::Builder(model).create();
        case ValueType::Uint64: return Uint64Value::Builder(model).create();
        case ValueType::Uint64Vector: return Uint64VectorValue::Builder(model).create();
        case ValueType::Fraction: return FractionValue::Builder(model).create();
        case ValueType::String: return StringValue::Builder(model).create();
        case ValueType::Distribution: return DistributionValue::Builder(model).create();
    }
    // Reached only by numbers cast to ValueType without an enumerator, such as 0, 8 or -1, which
    // its fixed underlying type permits.
    return MetricDynamicValue();
}

}  // namespace metric::data
