#pragma once

#include <kf0/Element.hpp>

#include "model/data/MetricDynamicValue.hpp"
#include "model/data/ValueType.hpp"

namespace metric::data {

// A new empty value of the kind's class in the model, created on its own;
// for 0 or a number above 7 a null handle, and nothing is created.
MetricDynamicValue createValueForType(kf::zero::Model model, ValueType const& type);

}  // namespace metric::data
