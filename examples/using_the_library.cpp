// Using the library: loads the metric configuration, lists its algorithm
// configurations with their names in two locales, reads a threshold and its
// classifications, makes results through the result factory, classifies one
// and writes the results' model as JSON.
#include <iostream>
#include <string>
#include <utility>

#include <boost/uuid/uuid_io.hpp>
#include <nlohmann/json.hpp>

#include <dqx/Artifact.hpp>
#include <fl/i18n.hpp>
#include <foundation/core/except.hpp>
#include <kf0/io/JSONSerializer.hpp>

#include "model/config/ConfigurationService.hpp"
#include "model/data/DistributionValue.hpp"
#include "model/data/FractionValue.hpp"
#include "model/data/ResultClassification.hpp"
#include "model/data/ResultFactory.hpp"
#include "model/data/SingleValues.hpp"

namespace {

namespace config = metric::data::config;
using namespace metric::data;

std::string utf8(std::u16string const& text) {
    return fl::i18n::ustring_to_utf8(text);
}

// The threshold of the metric in the configuration, and the threshold
// configuration that holds it; empty handles when there is none.
std::pair<config::ThresholdConfiguration, config::Threshold> thresholdOf(config::Configuration const& configuration,
                                                                        std::u16string const& metric) {
    for (config::ThresholdConfiguration const& thresholds : configuration.getThresholdConfigurations()) {
        for (config::Threshold const& threshold : thresholds.getThresholds()) {
            if (threshold.getMetricID() == metric) {
                return {thresholds, threshold};
            }
        }
    }
    return {};
}

bool holds(config::MetricRange const& range, double value) {
    bool const afterStart = range.getIncludeStart() ? value >= range.getStart() : value > range.getStart();
    bool const beforeEnd = range.getIncludeEnd() ? value <= range.getEnd() : value < range.getEnd();
    return afterStart && beforeEnd;
}

}  // namespace

int main() {
    try {
        // The configuration: the default file of the installation.
        auto const service = metric::ConfigurationService::get();
        std::cout << "file: " << service->getConfigurationFile().string() << "\n"
                  << "name: " << utf8(service->getName()) << "\n";

        // Its algorithm configurations, keyed by their IDs, named per locale.
        AlgorithmDynamicProperties const complexity = service->getAlgorithmConfiguration(u"FunctionComplexity");
        auto const configuration = dashboard::model::cast<config::Configuration>(complexity.getImpl()->container());
        for (auto const& [key, algorithm] : configuration.getAlgorithmConfigurations()) {
            std::cout << "algorithm " << utf8(key) << ": " << utf8(algorithm.getAlgorithmID()) << ", \""
                      << utf8(algorithm.getMetaInfoForLocale("en_US").getName()) << "\" / \""
                      << utf8(algorithm.getMetaInfoForLocale("de_DE").getName()) << "\"\n";
        }

        // The threshold of one metric: a category per range of values.
        auto const [thresholds, threshold] = thresholdOf(configuration, u"FunctionComplexity");
        std::cout << "threshold on " << utf8(threshold.getMetricID()) << " per " << utf8(threshold.getAppliesTo())
                  << ":\n";
        for (config::Classification const& category : threshold.getClassifications()) {
            config::MetricRange const range = category.getRange();
            std::cout << "  " << utf8(category.getCategory()) << " " << (range.getIncludeStart() ? "[" : "(")
                      << range.getStart() << ", " << range.getEnd() << (range.getIncludeEnd() ? "]" : ")") << "\n";
        }

        // The artifacts of an analysis live in a model of their own; the
        // factory links each result to a reference of its artifacts in the
        // results' model, one reference per artifact.
        kf::zero::Model const analysis = kf::zero::Model::create();
        dqx::Artifact const project = dqx::Artifact::Builder(analysis).setName(u"parser").setType("Project").create();
        dqx::Artifact const file =
            dqx::Artifact::Builder(analysis).setName(u"lexer.c").setType("File").setParent(project).create();
        dqx::Artifact const function =
            dqx::Artifact::Builder(analysis).setName(u"nextToken").setType("Function").setParent(file).create();

        // Results with an empty value of their kind, filled in afterwards.
        kf::zero::Model const results = kf::zero::Model::create();
        auto const factory = ResultFactory::get(results);
        Result const measured = factory->createResult(u"FunctionComplexity", {function}, ValueType::Double);
        dashboard::model::cast<DoubleValue>(measured.getValue()).setValue(12.0);
        Result const density = factory->createResult(u"CommentDensity", {file}, ValueType::Fraction);
        auto const fraction = dashboard::model::cast<FractionValue>(density.getValue());
        fraction.setNumerator(30);
        fraction.setDenominator(120);
        Result const sizes = factory->createResult(u"FileSize", {project}, ValueType::Distribution);
        auto const distribution = dashboard::model::cast<DistributionValue>(sizes.getValue());
        for (double edge : {0.0, 100.0, 1000.0}) {
            distribution.getBinEdgesMutable().push_back(
                DoubleValue::Builder(results).setValue(edge).create());
        }
        distribution.getBinCountsMutable().assign({4, 1});
        ArtifactReference const reference = *measured.getArtifacts().begin();
        std::cout << "complexity 12 of " << reference.getType() << " " << utf8(reference.getName()) << " in "
                  << utf8(reference.getParentName()) << "; comment density " << fraction.getValue() << "\n";

        // The classification of the measured value, recorded by UUIDs.
        for (config::Classification const& category : threshold.getClassifications()) {
            if (holds(category.getRange(), 12.0)) {
                ResultClassification::Builder(results)
                    .setConfiguration(service->getName())
                    .setThresholdConfig(thresholds.getImpl()->getUuid())
                    .setThreshold(threshold.getImpl()->getUuid())
                    .setClassification(category.getImpl()->getUuid())
                    .create();
                std::cout << "classified: " << utf8(category.getCategory()) << "\n";
            }
        }

        // The results' model in the JSON model format.
        std::cout << kf::zero::io::serializeModel(results).dump(2) << "\n";

        // A failure names its message by catalog and key; what() is its text.
        try {
            service->getAlgorithmConfiguration(u"NoSuchMetric");
        } catch (foundation::core::except::IMsgIDException const& e) {
            resource_core::BaseMsgID const& id = e.GetBaseMsgIDObj();
            std::cout << "error " << id.getCatalog() << " " << id.getKey() << ": " << e.what() << "\n";
        }
    } catch (std::exception const& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
