/*
 * Drives a small connector directly and through a registry that delivers calls by connector ID,
 * and checks replies, errors and lifetimes. The connector remembers the status it was handed and
 * counts its calls, which lets the tests see what reached it. The registry tests cover delivery,
 * missing and dead connectors, the message in two locales, replacement and removal, and finally
 * calls from many threads while another connector is added and removed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <dqx/IServiceConnector.hpp>
#include <fl/i18n.hpp>

#include "Locales.hpp"
#include "Messages.hpp"

namespace {

// Answers "echo" with its id, tag and parameters and "count" with the number
// of calls so far; raises for any other call.
class Connector : public dqx::IServiceConnector {
public:
    // Inside the parentheses id and tag mean the parameters, which hide the members of the same
    // names.
    Connector(std::u16string id, std::string tag) : id(std::move(id)), tag(std::move(tag)) {}

    std::u16string getServiceConnectorID() const override { return id; }

    nlohmann::json serviceCallImpl(std::string const& callName, nlohmann::json const& parameters,
                                   std::shared_ptr<dqx::OperationStatus> status) override {
        // Recorded before the name is looked at, so an unknown call leaves its status here too.
        lastStatus = status.get();
        if (callName == "echo") {
            // Nested pairs that begin with a string become JSON objects, so this is an object in
            // an object, not arrays.
            return {{"result", {{"tag", tag}, {"parameters", parameters}}}};
        }
        if (callName == "count") {
            // The atomic increment gives each of several concurrent calls its own number, from 1
            // up.
            return {{"result", ++calls}};
        }
        throw std::invalid_argument(callName);
    }

    std::u16string id;
    std::string tag;
    std::atomic<int> calls{0};
    // The address is kept for comparison only and is not followed, so it may outlive the status it
    // came from.
    std::atomic<dqx::OperationStatus const*> lastStatus{nullptr};
};

TEST(ServiceConnector, ScheduledCallRunsTheConnectorsImplementation) {
    Connector connector(u"A", "a");
    auto const status = std::make_shared<dqx::OperationStatus>();
    nlohmann::json const reply = connector.scheduleServiceCall("echo", {{"x", 1}}, status);
    EXPECT_EQ(reply, (nlohmann::json{{"result", {{"tag", "a"}, {"parameters", {{"x", 1}}}}}}));
    EXPECT_EQ(connector.lastStatus, status.get());
    // The implementation's exception reaches the caller of the scheduled call with its type
    // unchanged.
    EXPECT_THROW(connector.scheduleServiceCall("unknown", {}, status), std::invalid_argument);
}

TEST(ServiceConnector, DefaultEventListenerRegistrationRegistersNothing) {
    Connector connector(u"A", "a");
    bool told = false;
    auto const connection =
        connector.addGenericEventListenerImpl("changed", [&](std::string const&, nlohmann::json const&) { told = true; });
    EXPECT_FALSE(connection.connected());
    // The answer equals a default-constructed connection, one that was never tied to a signal.
    EXPECT_EQ(connection, boost::signals2::connection());
    EXPECT_FALSE(told);
}

TEST(ServiceRegistry, DeliversByConnectorIdAndCallName) {
    dqx::ServiceRegistry registry;
    auto const a = std::make_shared<Connector>(u"A", "a");
    auto const b = std::make_shared<Connector>(u"B", "b");
    registry.add(a);
    registry.add(b);
    EXPECT_EQ(registry.call(u"A", "echo", {{"x", 1}})["result"]["tag"], "a");
    // Parameters left out of the call arrive as an empty object, not as null.
    EXPECT_EQ(registry.call(u"B", "echo")["result"], (nlohmann::json{{"tag", "b"}, {"parameters", nlohmann::json::object()}}));
    // The caller gave no status, yet the connector received one.
    EXPECT_NE(a->lastStatus, nullptr);
    EXPECT_THROW(registry.call(u"A", "unknown"), std::invalid_argument);
    EXPECT_EQ(registry.find(u"B"), b);
}

// A call to a connector that is not there raises the service framework's
// message, with its text.
testing::AssertionResult raisesNoSuchConnector(dqx::ServiceRegistry const& registry, std::u16string const& id) {
    return testsupport::raises([&] { registry.call(id, "echo"); }, "dqx:project_except", "NoSuchServiceConnector",
                               {testsupport::Argument(id)});
}

TEST(ServiceRegistry, UnknownOrDeadConnectorIsNotFound) {
    dqx::ServiceRegistry registry;
    EXPECT_TRUE(raisesNoSuchConnector(registry, u"nobody"));
    auto connector = std::make_shared<Connector>(u"A", "a");
    registry.add(connector);
    // This drops the test's only owning pointer. The registry must not keep the connector alive,
    // so the ID then behaves as if it had never been added.
    connector.reset();
    EXPECT_EQ(registry.find(u"A"), nullptr);
    EXPECT_TRUE(raisesNoSuchConnector(registry, u"A"));
    EXPECT_THROW(registry.add(nullptr), std::invalid_argument);
}

TEST(ServiceRegistry, UnknownConnectorReadsInTheCurrentLocale) {
    dqx::ServiceRegistry registry;
    // Answers the text of the exception, or an empty string when nothing is raised, which makes
    // the comparisons below fail.
    auto const whatOf = [&registry] {
        try {
            registry.call(u"Nobody", "echo");
        } catch (std::exception const& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // The replaced global locale is kept and put back at the end, since later tests in the process
    // would see the change. The EXPECT checks do not leave the test on failure, so the restore is
    // still reached.
    fl::i18n::ZrLocale const saved = fl::i18n::ZrLocale::global(testsupport::localeOf("en_US"));
    EXPECT_EQ(whatOf(), "There is no service connector Nobody. (dqx:project_except:NoSuchServiceConnector)");
    fl::i18n::ZrLocale::global(testsupport::localeOf("de_DE"));
    EXPECT_EQ(whatOf(), "Es gibt keinen Dienstkonnektor Nobody. (dqx:project_except:NoSuchServiceConnector)");
    fl::i18n::ZrLocale::global(saved);
}

TEST(ServiceRegistry, LaterRegistrationReplacesAndRemovalTakesOnlyThatConnector) {
    dqx::ServiceRegistry registry;
    auto const older = std::make_shared<Connector>(u"A", "older");
    auto const newer = std::make_shared<Connector>(u"A", "newer");
    registry.add(older);
    registry.add(newer);
    EXPECT_EQ(registry.call(u"A", "echo")["result"]["tag"], "newer");
    // The older connector shares its ID with the registered one, so removal has to go by the
    // object and not by the ID alone.
    registry.remove(*older);
    EXPECT_EQ(registry.call(u"A", "echo")["result"]["tag"], "newer");
    registry.remove(*newer);
    EXPECT_TRUE(raisesNoSuchConnector(registry, u"A"));
}

TEST(ServiceRegistry, ProcessWideRegistryIsOne) {
    EXPECT_EQ(&dqx::ServiceRegistry::getInstance(), &dqx::ServiceRegistry::getInstance());
}

TEST(ServiceRegistry, ManyThreadsCallOneConnectorWhileOthersComeAndGo) {
    constexpr int threads = 16;
    constexpr int calls = 200;
    dqx::ServiceRegistry registry;
    auto const service = std::make_shared<Connector>(u"Service", "s");
    registry.add(service);
    std::vector<std::thread> callers;
    for (int t = 0; t < threads; ++t) {
        callers.emplace_back([&] {
            for (int i = 0; i < calls; ++i) {
                // The upper bound is 16 threads times 200 calls, 3200. The order in which threads
                // get their numbers is open, so just the range is checked.
                int const n = registry.call(u"Service", "count")["result"];
                EXPECT_TRUE(n >= 1 && n <= threads * calls) << n;
            }
        });
    }
    // Changes the registry while the callers search it. No other thread uses the ID Other, so each
    // round must reach the connector it has just added.
    std::thread churn([&] {
        for (int i = 0; i < calls; ++i) {
            auto const other = std::make_shared<Connector>(u"Other", "o");
            registry.add(other);
            EXPECT_EQ(registry.call(u"Other", "echo")["result"]["tag"], "o");
            registry.remove(*other);
        }
    });
    for (auto& caller : callers) {
        caller.join();
    }
    churn.join();
    // All 3200 calls must have arrived, none lost or delivered twice.
    EXPECT_EQ(service->calls, threads * calls);
}

}  // namespace
