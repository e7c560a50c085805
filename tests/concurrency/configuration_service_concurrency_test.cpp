// Many threads on the configuration service: readers of one service, also
// while it reloads, readers of the elements that it hands out, and the global
// path set while services are got. Meant to run under ThreadSanitizer.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fl/i18n.hpp>

#include "Consistency.hpp"
#include "RunOnThreads.hpp"
#include "TempFolder.hpp"
#include "model/config/ConfigurationService.hpp"
#include "model/config/Classification.hpp"
#include "model/config/MetricRange.hpp"
#include "model/config/Threshold.hpp"
#include "model/config/ThresholdConfiguration.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"

namespace {

using metric::ConfigurationService;
using Path = ConfigurationService::Path;
using kf::zero::Model;

// Runs the body on 16 threads at once, 40 rounds each, and counts the rounds
// that went wrong.
template <class Body>
int runOnThreads(Body const& body) {
    // That makes 640 calls of the body. A round counts as wrong when the body answers false or
    // throws a std::exception, so a failed lookup inside a body shows up as a count and does not
    // end the thread.
    return concurrencytest::runOnThreads(16, 40, body);
}

TEST(ConfigurationServiceThreads, ReadersOfOneServiceSeeTheSameAnswers) {
    auto const service = ConfigurationService::get();
    // Both replies are taken before any thread starts and serve as the expected answers that the
    // threads compare with.
    nlohmann::json const algorithms = service->serviceCallImpl("getAlgorithmConfigurations", {}, nullptr);
    nlohmann::json const thresholds = service->serviceCallImpl("getThresholdmConfigurations", {}, nullptr);
    std::vector<std::u16string> keys;
    // The reply is const, so this subscript cannot add a missing "result"; the key has to be
    // there. The IDs become UTF-16 because the service is asked by std::u16string keys.
    for (nlohmann::json const& entry : algorithms["result"]) {
        keys.push_back(fl::i18n::utf8_to_ustring(entry["ID"].get<std::string>()));
    }
    // The threads take an index modulo keys.size(), and keys[0] is read at the end, so an empty
    // list has to stop the test here.
    ASSERT_FALSE(keys.empty());

    int const failures = runOnThreads([&](int thread, int round) {
        // Threads ask for different keys in the same round, and each thread moves on by one key
        // per round. With 3 keys, thread 2 in round 5 takes index 7 % 3 = 1.
        std::u16string const& key = keys[(thread + round) % keys.size()];
        // The copy goes into a model that belongs to this round alone, so the service is the only
        // thing the threads share.
        Model const own = Model::create();
        auto const found = service->getAlgorithmConfiguration(key);
        auto const copy = service->getAlgorithmConfigurationAsCopy(own, key);
        return service->isValid() && service->getName() == u"Default" &&
               service->serviceCallImpl("getAlgorithmConfigurations", {}, nullptr) == algorithms &&
               service->serviceCallImpl("getThresholdmConfigurations", {}, nullptr) == thresholds &&
               found->getID() == key && copy->getID() == key && copy->getAlgorithmID() == found->getAlgorithmID() &&
               testsupport::consistent(own);
    });
    EXPECT_EQ(failures, 0);
    // Runs after all threads have joined, and reaches the service's own model through one of its
    // elements.
    EXPECT_TRUE(testsupport::consistent(service->getAlgorithmConfiguration(keys[0]).getImpl()->getModel()));
}

// A configuration of another name whose one classification refers to a range
// by a proxy that nothing binds.
constexpr char const* otherWithAProxy = R"([{
  "class": "metric.data.config.Configuration", "uuid": "7d0f4d8e-0c55-4a47-9a57-6c1f00000001", "Name": "Other",
  "ThresholdConfigurations": [{"class": "metric.data.config.ThresholdConfiguration",
    "uuid": "7d0f4d8e-0c55-4a47-9a57-6c1f00000002", "Thresholds": [
    {"class": "metric.data.config.Threshold", "uuid": "7d0f4d8e-0c55-4a47-9a57-6c1f00000003",
     "MetricID": "FunctionComplexity", "Classifications": [
      {"class": "metric.data.config.Classification", "uuid": "7d0f4d8e-0c55-4a47-9a57-6c1f00000004", "Category": "Low",
       "Range": {"class": "metric.data.config.MetricRange", "proxy": ["metric.data.config.MetricRange", "r"]}}]}]}],
  "AlgorithmConfigurations": [{"class": "metric.data.AlgorithmDynamicProperties",
                               "uuid": "7d0f4d8e-0c55-4a47-9a57-6c1f00000005", "ID": "FunctionComplexity",
                               "AlgorithmID": "other"}]}])";

TEST(ConfigurationServiceThreads, CallsSeeOneFileOrTheOtherWhileTheServiceReloads) {
    testsupport::TempFolder const folder("concurrency");
    folder.write("other.json", otherWithAProxy);
    Path const other = folder.flPath("other.json");
    Path const standard = ConfigurationService::getDefaultConfigFile();
    auto const service = ConfigurationService::getByFile(other);
    // The service is loaded with each file in turn on this one thread, to record the two replies
    // that are valid later on.
    nlohmann::json const otherReply = service->serviceCallImpl("getThresholdmConfigurations", {}, nullptr);
    auto const before = service->getAlgorithmConfiguration(u"FunctionComplexity");
    service->loadConfigurationFromFile(standard);
    EXPECT_FALSE(before);  // the reload destroyed what the handle names
    nlohmann::json const standardReply = service->serviceCallImpl("getThresholdmConfigurations", {}, nullptr);

    int const failures = runOnThreads([&](int thread, int round) {
        // Thread 0 is the only one that reloads, while the other 15 read. Even rounds load the
        // other file and odd rounds the standard one, so round 39 leaves the standard file loaded.
        // This thread can only fail by throwing.
        if (thread == 0) {
            service->loadConfigurationFromFile(round % 2 == 0 ? other : standard);
            return true;
        }
        Model const own = Model::create();
        // A reload may fall between this call and the next, so name and reply may come from
        // different files. Each is therefore checked against both files by itself, never as a
        // pair.
        std::u16string const name = service->getName();
        nlohmann::json const reply = service->serviceCallImpl("getThresholdmConfigurations", {}, nullptr);
        // This ID has to exist in both files, otherwise the lookup would depend on which one is
        // loaded at the moment.
        auto const copy = service->getAlgorithmConfigurationAsCopy(own, u"FunctionComplexity");
        service->getAlgorithmConfiguration(u"FunctionComplexity");  // the handle is let go, not read
        service->getID();
        return service->isValid() && (name == u"Default" || name == u"Other") &&
               (reply == otherReply || reply == standardReply) && !service->getAlgorithmConfigurationsAsJSON().empty() &&
               copy->getID() == u"FunctionComplexity" && testsupport::consistent(own);
    });
    EXPECT_EQ(failures, 0);
}

// The service resolved what its file refers to when it loaded, so reading its
// elements writes nothing.
TEST(ConfigurationServiceThreads, TheElementsOfAServiceCanBeReadAtOnce) {
    auto const service = ConfigurationService::get();
    // Climbs from one algorithm configuration to the element that contains it, which gives access
    // to the whole configuration.
    auto const configuration =
        dashboard::model::cast<metric::data::config::Configuration>(
            service->getAlgorithmConfiguration(u"FunctionComplexity").getImpl()->container());
    ASSERT_TRUE(configuration);
    // What a reader collects from the configuration's elements.
    auto const readAll = [&] {
        std::u16string seen;
        for (auto const& [key, algorithm] : configuration.getAlgorithmConfigurations()) {
            seen += key + u":" + algorithm.getAlgorithmID() + u":" + algorithm.getMetaInfoForLocale("de_DE").getName();
        }
        for (auto const& thresholds : configuration.getThresholdConfigurations()) {
            for (auto const& threshold : thresholds.getThresholds()) {
                for (auto const& category : threshold.getClassifications()) {
                    // The text keeps the order of the elements as well as their values. A category
                    // Low whose range runs from 0 to 10 adds "Low@range<", and one without a range
                    // adds "Low@none" and has no bounds read.
                    seen += category.getCategory() + u"@" + std::u16string(category.getRange() ? u"range" : u"none");
                    if (category.getRange()) {
                        seen += category.getRange().getStart() < category.getRange().getEnd() ? u"<" : u">=";
                    }
                }
            }
        }
        return seen;
    };
    // One read before the threads start sets the text that every later read has to match.
    std::u16string const expected = readAll();
    int const failures = runOnThreads([&](int, int) { return readAll() == expected; });
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(testsupport::consistent(configuration.getImpl()->getModel()));
}

TEST(ConfigurationServiceThreads, TheGlobalPathCanBeSetWhileServicesAreGotAndItIsRead) {
    testsupport::TempFolder const folder("concurrency");
    folder.write("other.json", R"([{"class": "metric.data.config.Configuration", "Name": "Other"}])");
    Path const other = folder.flPath("other.json");

    int const failures = runOnThreads([&](int thread, int round) {
        // Thread 0 alone switches the global path, between the other file in even rounds and an
        // empty path in odd ones.
        if (thread == 0) {
            ConfigurationService::setGlobalConfig(round % 2 == 0 ? other : Path());
            return true;
        }
        // The path can change between this read and getting the service, so the check below does
        // not tie the name to the path.
        Path const global = ConfigurationService::getGlobalConfig();
        // Rounds 0, 3, 6 and so on name the file themselves; the rest go through get() while the
        // global path changes.
        std::u16string const name =
            (round % 3 == 0 ? ConfigurationService::getByFile(other) : ConfigurationService::get())->getName();
        // The path read must be one of the two values set, whole: empty or the full text of the
        // other path.
        return (name == u"Default" || name == u"Other") && (global.text().empty() || global.text() == other.text());
    });
    // The global path outlasts this test, so it is emptied for whatever runs later in the same
    // process.
    ConfigurationService::setGlobalConfig(Path());
    EXPECT_EQ(failures, 0);
}

}  // namespace
