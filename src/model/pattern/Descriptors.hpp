#pragma once

// The property kinds of the model classes. Each descriptor is the one home of
// its kind's behaviour: its field and initial value, typed and reflective
// access, change snapshots, what a builder takes for it and how creation
// cascades, the far ends of its associations, destruction and
// disassociation, and its query term. The element implementation and the
// builders only fold over a class's descriptors (Element.hpp, Builders.hpp).
//
// A descriptor is a struct of static members; each takes the element (E, the
// class's implementation) it works on. Members that a kind does not need
// come from DescriptorBase and do nothing or decline ("not mine"). Shared
// behaviour of several kinds lives in a base that takes the kind as `Self`,
// so that a kind can replace one step (the key setter replaces the value
// setter) and the rest calls the replacement.
//
// The kinds live by concern: the shared steps and DescriptorBase
// (DescriptorBase.hpp), the values (ValueKinds.hpp), the single elements
// (SingleElementKinds.hpp), the element collections (CollectionKinds.hpp) and
// the values in sequence (PrimitiveKinds.hpp).

#include "model/pattern/CollectionKinds.hpp"
#include "model/pattern/DescriptorBase.hpp"
#include "model/pattern/PrimitiveKinds.hpp"
#include "model/pattern/SingleElementKinds.hpp"
#include "model/pattern/ValueKinds.hpp"

namespace dashboard::model {

// A class's properties, in field order: values and primitive sequences
// first, then the element-valued ones, each group in index order; derived
// properties anywhere.
template <class... Ps>
struct PropertyList {};

}  // namespace dashboard::model
