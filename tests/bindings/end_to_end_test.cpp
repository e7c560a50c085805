// The main job driven from the host: the shipped configuration served, one
// algorithm configuration and its threshold read, a result with a value and
// an artifact reference recorded, classified by the threshold's matching
// classification, and everything read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "BindingsHost.hpp"
#include "bindings/pattern/Detail.hpp"
#include "model/config/Configuration.hpp"
#include "model/config/ConfigurationService.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/Result.hpp"
#include "model/data/ResultClassification.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using namespace bindingtest;
using metric::data::AlgorithmDynamicProperties;
using metric::data::ArtifactReference;
using metric::data::Result;
using metric::data::ResultClassification;
using metric::data::Uint64Value;
using metric::data::config::Classification;
using metric::data::config::Configuration;
using metric::data::config::Threshold;
using metric::data::config::ThresholdConfiguration;

// The host object of an element handed to the host, as a native call's output.
template <class T>
Value hostObject(T const& element) {
    return Value::adopt(metric::data::hq::detail::announceElement(element).getArray());
}

class EndToEnd : public BindingsHost {
protected:
    std::shared_ptr<metric::ConfigurationService> service = metric::ConfigurationService::get();
};

// Whether the host-side range of a classification holds the value.
bool holds(host::Harness& harness, Value const& range, double value) {
    double const start = harness.get(range, "Start").toDouble();
    double const end = harness.get(range, "End").toDouble();
    bool const afterStart = harness.get(range, "IncludeStart").toBool() ? value >= start : value > start;
    bool const beforeEnd = harness.get(range, "IncludeEnd").toBool() ? value <= end : value < end;
    return afterStart && beforeEnd;
}

TEST_F(EndToEnd, AResultIsRecordedAndClassifiedByTheServedConfiguration) {
    // The service's configuration and its threshold for the metric, handed to the host.
    AlgorithmDynamicProperties const served = service->getAlgorithmConfiguration(u"FunctionComplexity");
    Configuration const configuration = dashboard::model::cast<Configuration>(served.getImpl()->container());
    ASSERT_TRUE(configuration);
    ThresholdConfiguration thresholds;
    Threshold threshold;
    for (ThresholdConfiguration const& candidate : configuration->getThresholdConfigurations()) {
        for (Threshold const& entry : candidate->getThresholds()) {
            if (entry->getMetricID() == u"FunctionComplexity") {
                thresholds = candidate;
                threshold = entry;
            }
        }
    }
    ASSERT_TRUE(threshold);
    Value const hostConfiguration = hostObject(configuration);
    EXPECT_EQ(text(hostConfiguration, "Name"), u"Default");
    EXPECT_EQ(harness.get(hostConfiguration, "AlgorithmConfigurations").className(), "kf.zero.Map");

    // The algorithm configuration, copied into the host's model, read in two locales.
    Value const algorithm = hostObject(service->getAlgorithmConfigurationAsCopy(model(), u"FunctionComplexity"));
    EXPECT_EQ(harness.get(algorithm, "AlgorithmID").toText(), u"dashboard.metrics.CyclomaticComplexity");
    EXPECT_EQ(harness.get(algorithm, "AnchorID").toText(), u"Function");
    Value const german = call(algorithm, "getMetaInfoForLocale", {Value("de_DE")});
    EXPECT_EQ(text(german, "Name"), u"Zyklomatische Komplexität");
    Value const english = call(algorithm, "getMetaInfoForLocale", {Value("en_US")});
    EXPECT_EQ(text(english, "Name"), u"Cyclomatic complexity");

    // The threshold read from the host; the classification whose range holds the value.
    Value const hostThreshold = hostObject(threshold);
    EXPECT_EQ(text(hostThreshold, "MetricID"), u"FunctionComplexity");
    EXPECT_EQ(text(hostThreshold, "AppliesTo"), u"Function");
    std::uint64_t const measured = 12;
    Classification applied;
    for (Classification const& candidate : threshold->getClassifications()) {
        Value const range = harness.get(hostObject(candidate), "Range");
        if (holds(harness, range, double(measured))) {
            EXPECT_FALSE(applied) << "ranges overlap";
            applied = candidate;
        }
    }
    ASSERT_TRUE(applied);

    // The result: an artifact reference, the value, and its classification.
    Value const artifact =
        make("metric.data.ArtifactReference", {{"Name", Value(u"parseHeader")}, {"Type", Value("Function")}});
    Value const result =
        make("metric.data.Result", {{"MetricID", harness.get(hostThreshold, "MetricID")}, {"Artifacts", artifact}});
    Value const value = construct("metric.data.Uint64Value");
    harness.set(value, "Value", Value(measured));
    harness.set(result, "Value", value);
    Value const classification = construct("metric.data.ResultClassification");
    harness.set(classification, "Configuration", harness.get(hostConfiguration, "Name"));
    harness.set(classification, "ThresholdConfig", uuidText(thresholds));
    harness.set(classification, "Threshold", uuidText(threshold));
    harness.set(classification, "Classification", uuidText(applied));

    // Read back through the host ...
    Value const stored = harness.get(result, "Value");
    EXPECT_EQ(stored.className(), "metric.data.Uint64Value");
    EXPECT_EQ(harness.get(stored, "Value").toUint64(), measured);
    EXPECT_EQ(text(result, "MetricID"), u"FunctionComplexity");
    EXPECT_EQ(harness.get(result, "Artifacts").className(), "kf.zero.Sequence");
    EXPECT_EQ(harness.get(artifact, "Results").className(), "kf.zero.Sequence");
    EXPECT_EQ(text(classification, "Classification"), uuidText(applied).toText());

    // ... and in the model, against the service's elements.
    Result const made = handleOf<Result>(result);
    ArtifactReference const reference = handleOf<ArtifactReference>(artifact);
    ASSERT_EQ(made->getArtifacts().size(), 1u);
    EXPECT_EQ(*made->getArtifacts().begin(), reference);
    ASSERT_EQ(reference->getResults().size(), 1u);
    EXPECT_EQ(*reference->getResults().begin(), made);
    EXPECT_EQ(dashboard::model::cast<Uint64Value>(made->getValue())->getValue(), measured);
    ResultClassification const recorded = handleOf<ResultClassification>(classification);
    EXPECT_EQ(recorded->getConfiguration(), service->getName());
    EXPECT_EQ(recorded->getThresholdConfig(), thresholds.getImpl()->getUuid());
    EXPECT_EQ(recorded->getThreshold(), threshold.getImpl()->getUuid());
    EXPECT_EQ(recorded->getClassification(), applied.getImpl()->getUuid());
    EXPECT_EQ(applied.getImpl()->container(), threshold);
    EXPECT_TRUE(consistent());
    EXPECT_TRUE(testsupport::consistent(configuration.getImpl()->getModel()));
}

}  // namespace
