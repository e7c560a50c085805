#pragma once

// The elements and models of the framework, by concern: the handles and the
// element implementation (ElementImpl.hpp), the records of changes
// (Changes.hpp), transactions (Transaction.hpp), the model implementation
// (Model.hpp) and the builders (Builder.hpp).

#include <kf0/Builder.hpp>
#include <kf0/Changes.hpp>
#include <kf0/ElementImpl.hpp>
#include <kf0/Model.hpp>
#include <kf0/Transaction.hpp>

// Kept for those who include this header for the identity hasher.
#include <kf0/Hash.hpp>
