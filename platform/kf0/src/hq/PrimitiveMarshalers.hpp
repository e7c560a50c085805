#pragma once

#include <memory>
#include <vector>

#include <kf0/hq/ValueMarshaler.hpp>

namespace kf::zero::hq::detail {

// The marshalers of the framework's primitive types that the registry holds:
// String, StdString, Real, Boolean, UnlimitedNatural, UInteger64 and UUID.
std::vector<std::unique_ptr<ValueMarshaler>> primitiveMarshalers();

// A single value of an element, as the framework holds one.
Value elementValue(ModelElement const& element);

}  // namespace kf::zero::hq::detail
