#pragma once

// The pattern that every model class follows. A class names its properties
// once, as descriptors in field order (pattern/Descriptors.hpp), and the
// templates give it its fields, accessors, setters, reflection, containment
// and association plumbing, change snapshots, builder, handle and query
// terms. The class's own file adds only its hand-written operations.

#include "model/pattern/Builders.hpp"
#include "model/pattern/Descriptors.hpp"
#include "model/pattern/Element.hpp"
#include "model/pattern/Handle.hpp"
#include "model/pattern/Members.hpp"
#include "model/pattern/QueryTerms.hpp"
#include "model/pattern/Snapshots.hpp"
