/*
 * Checks that an enabled logger writes each entry to its stream as "name LEVEL: text" and a
 * disabled one writes nothing. The last test lets two loggers share one stream across threads and
 * reads it once the writers are joined.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dqx/utils/Logger.hpp>

using dqx::utils::Logger;

namespace {

TEST(Logger, KeepsItsNameAndFlag) {
    Logger const logger("ConfigurationService", false);
    EXPECT_EQ(logger.getName(), "ConfigurationService");
    EXPECT_FALSE(logger.isEnabled());
}

TEST(Logger, DisabledWritesNothing) {
    std::ostringstream sink;
    Logger("svc", false, sink).log(Logger::Level::Error, "lost");
    EXPECT_EQ(sink.str(), "");
}

TEST(Logger, EnabledWritesOneLinePerEntry) {
    std::ostringstream sink;
    Logger const logger("svc", true, sink);
    logger.log(Logger::Level::Debug, "a");
    logger.log(Logger::Level::Info, "b");
    logger.log(Logger::Level::Warning, "c");
    logger.log(Logger::Level::Error, "d");
    EXPECT_EQ(sink.str(), "svc DEBUG: a\nsvc INFO: b\nsvc WARNING: c\nsvc ERROR: d\n");
}

TEST(Logger, LinesOfConcurrentWritersDoNotMix) {
    constexpr int threads = 8;
    constexpr int lines = 200;
    std::ostringstream sink;
    Logger const first("one", true, sink);
    // Both loggers write to the same sink, so a lock held per logger would not keep the lines
    // apart.
    Logger const second("two", true, sink);
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        writers.emplace_back([&, t] {
            for (int i = 0; i < lines; ++i) {
                (t % 2 == 0 ? first : second).log(Logger::Level::Info, "message " + std::to_string(t));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    std::istringstream in(sink.str());
    std::vector<int> perThread(threads, 0);
    int count = 0;
    for (std::string line; std::getline(in, line); ++count) {
        // The message ends in the thread's number, which fits one digit only while threads is at
        // most 10. The range check must stop the test, as t is used as an index below.
        int const t = line.back() - '0';
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        EXPECT_EQ(line, std::string(t % 2 == 0 ? "one" : "two") + " INFO: message " + std::to_string(t));
        ++perThread[t];
    }
    EXPECT_EQ(count, threads * lines);
    for (int seen : perThread) {
        EXPECT_EQ(seen, lines);
    }
}

}  // namespace
