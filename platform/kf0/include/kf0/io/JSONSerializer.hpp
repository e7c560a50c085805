#pragma once

#include <nlohmann/json.hpp>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/Value.hpp>

// The writing side of the JSON model format (see JSONParser.hpp): what these
// answer, dumped, reads back into an equal model; a proxy is written where it
// is referred to, not among the elements. Values that the format cannot hold
// (a non-finite number, a byte text that is not UTF-8, a UTF-16 text with a
// lone surrogate, a type without a form) raise "kf0:io" CannotWriteValue with
// the property's qualified name; nesting deeper than JSONParser::maxDepth
// raises NestingTooDeep.
namespace kf::zero::io {

// The model's top-level elements (those without a container) in model order,
// each with what it contains.
nlohmann::json serializeModel(Model const& model);

// One element and what it contains.
nlohmann::json serializeElement(ModelElement const& element);

// The JSON form of a value of the property, as in an element's member: a
// collection value as an array.
nlohmann::json serializePropertyValue(meta::Property const& property, Value const& value);

}  // namespace kf::zero::io
