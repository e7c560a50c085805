// The shared invariants over the configuration classes and the tests' own
// classes, one class per line.
#include "EveryClass.hpp"
#include "model/config/Configuration.hpp"
#include "model/config/ThresholdConfiguration.hpp"

namespace everyclass {

using ConfigClasses = testing::Types<
    config::Classification,
    config::Configuration,
    config::MetricRange,
    config::Threshold,
    config::ThresholdConfiguration,
    testmodel::Owner,
    testmodel::Node>;
INSTANTIATE_TYPED_TEST_SUITE_P(Config, EveryClass, ConfigClasses);

}  // namespace everyclass
