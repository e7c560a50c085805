// The shared invariants over the value classes, one class per line.
#include "EveryClass.hpp"
#include "model/data/DistributionValue.hpp"
#include "model/data/FractionValue.hpp"
#include "model/data/SingleValues.hpp"

namespace everyclass {

using ValueClasses = testing::Types<
    DistributionValue,
    DoubleValue,
    DoubleVectorValue,
    FractionValue,
    MetricDynamicValue,
    StringValue,
    Uint64Value,
    Uint64VectorValue>;
INSTANTIATE_TYPED_TEST_SUITE_P(Values, EveryClass, ValueClasses);

}  // namespace everyclass
