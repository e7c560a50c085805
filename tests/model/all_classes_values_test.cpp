// The shared invariants over the value classes, one class per line.
#include "EveryClass.hpp"
#include "model/data/DistributionValue.hpp"
#include "model/data/FractionValue.hpp"
#include "model/data/SingleValues.hpp"

namespace everyclass {

// The second argument need not be unique: DoubleValue, StringValue and Uint64Value share the
// scalar one, and the two vector classes share another.
EVERYCLASS_NAMED_MEMBERS(DistributionValue, METRIC_DATA_DISTRIBUTION_VALUE)
EVERYCLASS_NAMED_MEMBERS(DoubleValue, METRIC_DATA_SCALAR_VALUE)
EVERYCLASS_NAMED_MEMBERS(DoubleVectorValue, METRIC_DATA_VECTOR_VALUE)
EVERYCLASS_NAMED_MEMBERS(FractionValue, METRIC_DATA_FRACTION_VALUE)
EVERYCLASS_NAMED_MEMBERS(MetricDynamicValue, METRIC_DATA_METRIC_DYNAMIC_VALUE)
EVERYCLASS_NAMED_MEMBERS(StringValue, METRIC_DATA_SCALAR_VALUE)
EVERYCLASS_NAMED_MEMBERS(Uint64Value, METRIC_DATA_SCALAR_VALUE)
EVERYCLASS_NAMED_MEMBERS(Uint64VectorValue, METRIC_DATA_VECTOR_VALUE)

using ValueClasses = testing::Types<
    DistributionValue,
    DoubleValue,
    DoubleVectorValue,
    FractionValue,
    MetricDynamicValue,
    StringValue,
    Uint64Value,
    Uint64VectorValue>;
// Each type gets its own run of the suite, so classes that share a constant above are still tested
// separately, and a failure names the one concerned.
INSTANTIATE_TYPED_TEST_SUITE_P(Values, EveryClass, ValueClasses);

}  // namespace everyclass
