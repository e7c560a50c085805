// The shared invariants over the algorithm descriptor classes, one class
// per line.
#include "EveryClass.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"
#include "model/data/AlgorithmStaticProperties.hpp"

namespace everyclass {

using DescriptorClasses = testing::Types<
    AlgorithmDynamicProperties,
    AlgorithmMetaInfo,
    AlgorithmStaticProperties>;
INSTANTIATE_TYPED_TEST_SUITE_P(Descriptors, EveryClass, DescriptorClasses);

}  // namespace everyclass
