#pragma once

#include <nlohmann/json.hpp>

#include <kf0/Meta.hpp>
#include <kf0/Value.hpp>

namespace dqx {

// The JSON form of a property's value in the framework's JSON model format:
// values as JSON values, collections as arrays, contained elements as nested
// element objects, referred elements as their UUID text (a keyed map is the
// array of its elements; an empty collection the empty array). Raises as
// kf::zero::io::serializePropertyValue does.
nlohmann::json customSerializeProperty(kf::zero::meta::Property const& property, kf::zero::Value const& value);

}  // namespace dqx
