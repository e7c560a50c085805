// The shared invariants over the configuration classes, one class per line.
#include "EveryClass.hpp"
#include "model/config/Configuration.hpp"
#include "model/config/ThresholdConfiguration.hpp"

namespace everyclass {

// The same five classes appear here and in the type list below, so a class added in one place
// belongs in the other too.
EVERYCLASS_NAMED_MEMBERS(config::Classification, METRIC_DATA_CONFIG_CLASSIFICATION)
EVERYCLASS_NAMED_MEMBERS(config::Configuration, METRIC_DATA_CONFIG_CONFIGURATION)
EVERYCLASS_NAMED_MEMBERS(config::MetricRange, METRIC_DATA_CONFIG_METRIC_RANGE)
EVERYCLASS_NAMED_MEMBERS(config::Threshold, METRIC_DATA_CONFIG_THRESHOLD)
EVERYCLASS_NAMED_MEMBERS(config::ThresholdConfiguration, METRIC_DATA_CONFIG_THRESHOLD_CONFIGURATION)

using ConfigClasses = testing::Types<
    config::Classification,
    config::Configuration,
    config::MetricRange,
    config::Threshold,
    config::ThresholdConfiguration>;
// Runs each test registered for the suite once per listed type; a class left out of the list gets
// none from here.
INSTANTIATE_TYPED_TEST_SUITE_P(Config, EveryClass, ConfigClasses);

}  // namespace everyclass
