// The shared invariants over the result classes, one class per line.
#include "EveryClass.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/Result.hpp"
#include "model/data/ResultClassification.hpp"
#include "model/data/RunInfo.hpp"

namespace everyclass {

// These four classes match the type list below; keep the two in step when adding one.
EVERYCLASS_NAMED_MEMBERS(ArtifactReference, METRIC_DATA_ARTIFACT_REFERENCE)
EVERYCLASS_NAMED_MEMBERS(Result, METRIC_DATA_RESULT)
EVERYCLASS_NAMED_MEMBERS(ResultClassification, METRIC_DATA_RESULT_CLASSIFICATION)
EVERYCLASS_NAMED_MEMBERS(RunInfo, METRIC_DATA_RUN_INFO)

using ResultClasses = testing::Types<
    ArtifactReference,
    Result,
    ResultClassification,
    RunInfo>;
// The prefix goes into the test names and keeps this instantiation apart from the suite's others
// in the same program.
INSTANTIATE_TYPED_TEST_SUITE_P(Results, EveryClass, ResultClasses);

}  // namespace everyclass
