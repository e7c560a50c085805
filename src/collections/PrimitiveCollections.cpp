/*
 * Holds the explicit instantiations of the primitive collections.
 */
#include "collections/PrimitiveCollections.hpp"

#include "model/data/Context.hpp"
#include "model/data/ResultStatus.hpp"
#include "model/data/ValueType.hpp"

// An empty argument drops `extern`, so these lines define.
DASHBOARD_ALL_PRIMITIVE_INSTANCES();
