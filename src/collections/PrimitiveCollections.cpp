#include "collections/PrimitiveCollections.hpp"

DASHBOARD_ALL_PRIMITIVE_INSTANCES();
