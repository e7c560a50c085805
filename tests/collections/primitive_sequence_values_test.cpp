// Primitive sequences of texts, numbers and UUIDs.
#include "PrimitiveSequenceSuite.hpp"

namespace sequencetest {

using ValuesTypes = testing::Types<std::u16string, unsigned long, double, boost::uuids::uuid>;
INSTANTIATE_TYPED_TEST_SUITE_P(Values, PrimitiveSequenceTest, ValuesTypes);

}  // namespace sequencetest
