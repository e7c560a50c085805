// The shared invariants over the result classes, one class per line.
#include "EveryClass.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/Result.hpp"
#include "model/data/ResultClassification.hpp"
#include "model/data/RunInfo.hpp"

namespace everyclass {

using ResultClasses = testing::Types<
    ArtifactReference,
    Result,
    ResultClassification,
    RunInfo>;
INSTANTIATE_TYPED_TEST_SUITE_P(Results, EveryClass, ResultClasses);

}  // namespace everyclass
