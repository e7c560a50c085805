#pragma once

#include <string>

#include <tobs/COSValue.hpp>

namespace tobs {
class COSMethodInfo;
}

namespace tobs::factory {

// The UTF-16 text of a host value: a char array's text, the empty text for
// an empty array; anything else raises "Vestra:factory:NotText".
std::u16string extractString(COSValue value);

namespace detail {
// Makes the host's text type known: adds the conversion from "char" to
// "TobsFactoryString scalar" (a copy of the text) unless there is one.
void initStringDataTypes();
}  // namespace detail

namespace impl {
// Raises "Vestra:class:InvalidHandle" for a null self; the method, when
// given, is named in the message.
void validateSelfPointer(void const* self);
void validateSelfPointer(void const* self, COSMethodInfo const& method);
}  // namespace impl

}  // namespace tobs::factory
