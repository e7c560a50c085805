// Many threads on the configuration service: readers of one service, and the
// global path set while services are got. Meant to run under ThreadSanitizer.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fl/i18n.hpp>

#include "Consistency.hpp"
#include "TempFolder.hpp"
#include "model/config/ConfigurationService.hpp"

namespace {

using metric::ConfigurationService;
using Path = ConfigurationService::Path;
using kf::zero::Model;

// Together these bound a test at 16 * 40 = 640 body calls, which is also the largest count
// runOnThreads can return.
constexpr int threadCount = 16;
constexpr int rounds = 40;

// Runs the body on every thread at once and counts the rounds that went wrong.
template <class Body>
int runOnThreads(Body const& body) {
    std::atomic<int> failures = 0;
    // Holds the early threads back until the last one exists; otherwise the first could finish its
    // rounds before the others start and nothing would overlap.
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int round = 0; round < rounds; ++round) {
                // An exception leaving a thread's function would end the whole process, so one
                // derived from std::exception is counted as a failed round instead.
                try {
                    if (!body(t, round)) {
                        ++failures;
                    }
                } catch (std::exception const&) {
                    ++failures;
                }
            }
        });
    }
    go = true;
    // Joining comes before the count is read and before the locals that the threads hold by
    // reference go away.
    for (std::thread& thread : threads) {
        thread.join();
    }
    return failures.load();
}

TEST(ConfigurationServiceThreads, ReadersOfOneServiceSeeTheSameAnswers) {
    auto const service = ConfigurationService::get();
    // Both answers are taken before any thread runs and are what the readers compare theirs with.
    nlohmann::json const algorithms = service->serviceCallImpl("getAlgorithmConfigurations", {}, nullptr);
    nlohmann::json const thresholds = service->serviceCallImpl("getThresholdmConfigurations", {}, nullptr);
    std::vector<std::u16string> keys;
    for (nlohmann::json const& entry : algorithms["result"]) {
        keys.push_back(fl::i18n::utf8_to_ustring(entry["ID"].get<std::string>()));
    }
    // The readers take an index modulo keys.size(), so an empty list has to stop the test here.
    ASSERT_FALSE(keys.empty());

    int const failures = runOnThreads([&](int thread, int round) {
        // Spreads the threads over the keys: with 4 keys, thread 3 in round 5 reads key (3 + 5) %
        // 4 = 0, while thread 4 reads key 1.
        std::u16string const& key = keys[(thread + round) % keys.size()];
        // A model per call keeps the target of the copy out of reach of the other threads.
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
    EXPECT_TRUE(testsupport::consistent(service->getAlgorithmConfiguration(keys[0]).getImpl()->getModel()));
}

TEST(ConfigurationServiceThreads, TheGlobalPathCanBeSetWhileServicesAreGot) {
    testsupport::TempFolder const folder("concurrency");
    folder.write("other.json", R"([{"class": "metric.data.config.Configuration", "Name": "Other"}])");
    Path const other = folder.flPath("other.json");

    // Thread 0 alone sets the path, to the other file in even rounds and to the empty path in odd
    // ones, while 15 threads read. A reader may meet either state, so both names are right; a
    // third name or an exception counts as a failure.
    int const failures = runOnThreads([&](int thread, int round) {
        if (thread == 0) {
            ConfigurationService::setGlobalConfig(round % 2 == 0 ? other : Path());
            return true;
        }
        std::u16string const name = ConfigurationService::get()->getName();
        return name == u"Default" || name == u"Other";
    });
    // The setting outlives the test, and a throw in thread 0's last round could have left the
    // other path in place.
    ConfigurationService::setGlobalConfig(Path());
    EXPECT_EQ(failures, 0);
}

}  // namespace
