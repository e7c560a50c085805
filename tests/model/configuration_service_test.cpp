// The configuration service: which file it loads, what it answers about the
// configuration in it, and how it fails.

#include <fstream>
#include <string>
#include <vector>

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <dqx/IServiceConnector.hpp>
#include <fl/i18n.hpp>

#include "Consistency.hpp"
#include "Messages.hpp"
#include "TempFolder.hpp"
#include "model/config/ConfigurationService.hpp"

namespace {

using metric::ConfigurationService;
using Path = ConfigurationService::Path;
using kf::zero::Model;
using testsupport::raises;

// The message catalog that the service's own failures come from; unknown service calls are
// reported from a different one.
std::string const configCatalog = "dashboard:metricConfiguration";

// The default file as shipped, read as JSON.
nlohmann::json defaultFile() {
    // The service gives its path as UTF-16 text, so it is converted to UTF-8 for the stream. If
    // the file cannot be read, parse throws and the test fails there.
    std::ifstream in(fl::i18n::ustring_to_utf8(ConfigurationService::getDefaultConfigFile().text()));
    return nlohmann::json::parse(in);
}

// Files written to a folder of their own, and the global path restored.
class ConfigurationServiceTest : public testing::Test {
protected:
    // The global path is static state that outlives a test. Left set, it would make get() in later
    // tests load a file from this test's folder.
    void TearDown() override { ConfigurationService::setGlobalConfig(Path()); }

    Path write(std::string const& name, std::string const& text) const {
        // Returns the path in the form that the service takes, so a test can write a file and load
        // it in one expression.
        m_folder.write(name, text);
        return m_folder.flPath(name);
    }
    Path writeJSON(std::string const& name, nlohmann::json const& json) const { return write(name, json.dump()); }

    static nlohmann::json configuration(std::string const& name) {
        // The smallest file that loads: an array with one Configuration object that has a name and
        // nothing else.
        return nlohmann::json::array({{{"class", "metric.data.config.Configuration"}, {"Name", name}}});
    }

    testsupport::TempFolder const m_folder{"configuration_service"};
};

TEST_F(ConfigurationServiceTest, TheDefaultFileHoldsTheShippedConfiguration) {
    nlohmann::json const file = defaultFile();
    auto const service = ConfigurationService::get();
    EXPECT_EQ(service->getConfigurationFile(), ConfigurationService::getDefaultConfigFile());
    EXPECT_TRUE(service->isValid());
    EXPECT_EQ(service->getName(), u"Default");
    // The expected ID is read from the first element of the file itself, so the test holds
    // whatever UUID the file has, as long as the configuration stays first.
    EXPECT_EQ(service->getID(), boost::uuids::string_generator()(file[0]["uuid"].get<std::string>()));
    EXPECT_EQ(service->getServiceConnectorID(), u"ConfigurationService");

    auto const coverage = service->getAlgorithmConfiguration(u"StatementCoverage");
    EXPECT_EQ(coverage->getAlgorithmID(), u"dashboard.metrics.Coverage");
    EXPECT_EQ(coverage->getMetaInfoForLocale("de_DE")->getName(), u"Anweisungsüberdeckung");
    EXPECT_TRUE(testsupport::consistent(coverage.getImpl()->getModel()));
}

TEST_F(ConfigurationServiceTest, AKeyThatTheMapDoesNotHoldNamesTheConfiguration) {
    auto const service = ConfigurationService::getByFile(writeJSON("named.json", configuration("Nightly")));
    // The message has two arguments, the key that was asked for and then the name of the loaded
    // configuration. A name other than Default shows that it comes from the file.
    EXPECT_TRUE(raises([&] { service->getAlgorithmConfiguration(u"Nowhere"); }, configCatalog, "UnknownAlgoInstance",
                       {std::u16string(u"Nowhere"), std::u16string(u"Nightly")}));
    // The copying variant has to fail in the same way as the plain lookup, not with an error about
    // copying.
    EXPECT_TRUE(raises([&] { service->getAlgorithmConfigurationAsCopy(Model::create(), u"Nowhere"); }, configCatalog,
                       "UnknownAlgoInstance", {std::u16string(u"Nowhere"), std::u16string(u"Nightly")}));
}

TEST_F(ConfigurationServiceTest, ACopyBelongsToTheTargetAndLeavesTheServiceModelAlone) {
    auto const service = ConfigurationService::get();
    auto const original = service->getAlgorithmConfiguration(u"FunctionComplexity");
    Model const own = original.getImpl()->getModel();
    // The size before the copy, so that an element left behind in the service's own model would be
    // noticed.
    std::size_t const before = own.getImpl()->size();
    Model const target = Model::create();

    auto const copy = service->getAlgorithmConfigurationAsCopy(target, u"FunctionComplexity");
    EXPECT_EQ(copy.getImpl()->getModel(), target);
    // The copy is a new element with its own UUID, while the ID used as its key in the map stays
    // the same.
    EXPECT_NE(copy.getImpl()->getUuid(), original.getImpl()->getUuid());
    EXPECT_EQ(copy->getID(), u"FunctionComplexity");
    EXPECT_EQ(copy->getMetaInfoForLocale("en_US")->getName(), u"Cyclomatic complexity");
    EXPECT_EQ(own.getImpl()->size(), before);
    EXPECT_TRUE(testsupport::consistent(target));
    EXPECT_TRUE(testsupport::consistent(own));
}

TEST_F(ConfigurationServiceTest, TheGlobalPathSelectsTheFileThatGetLoads) {
    Path const nightly = writeJSON("nightly.json", configuration("Nightly"));
    ConfigurationService::setGlobalConfig(nightly);
    EXPECT_EQ(ConfigurationService::getGlobalConfig(), nightly);
    // The global path wins over the one passed in, so /elsewhere.json is not loaded and need not
    // exist.
    EXPECT_EQ(ConfigurationService::get(Path(u"/elsewhere.json"))->getName(), u"Nightly");

    // Valid JSON without a configuration. The file is tried before the path is stored, so after
    // the refusal the earlier global path is still in force.
    Path const empty = write("empty.json", "[]");
    EXPECT_TRUE(raises([&] { ConfigurationService::setGlobalConfig(empty); }, configCatalog, "InvalidConfigFile"));
    EXPECT_EQ(ConfigurationService::getGlobalConfig(), nightly);

    // An empty path removes the global setting, and get() goes back to the default file.
    ConfigurationService::setGlobalConfig(Path());
    EXPECT_TRUE(ConfigurationService::getGlobalConfig().empty());
    EXPECT_EQ(ConfigurationService::get()->getName(), u"Default");
}

struct BadFile {
    // name becomes part of the test's name. An empty text stands for a file that is not written at
    // all, not for a file of length zero.
    char const* name;
    char const* text;
};

class BadConfigurationFile : public ConfigurationServiceTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadConfigurationFile, FailsTheConstructorWithoutArguments) {
    // Tests the first character, so an empty text selects a path that this test does not create;
    // the other texts are written to bad.json.
    Path const path = *GetParam().text == '\0' ? m_folder.flPath("missing.json")
                                               : write("bad.json", std::string(GetParam().text));
    // Both ways of naming a file must report the same message, whatever the cause: missing file,
    // broken JSON or content that does not fit the model.
    EXPECT_TRUE(raises([&] { ConfigurationService::getByFile(path); }, configCatalog, "InvalidConfigFile"));
    EXPECT_TRUE(raises([&] { ConfigurationService::setGlobalConfig(path); }, configCatalog, "InvalidConfigFile"));
    // A refused path must not be stored, or the next get() would fail as well.
    EXPECT_TRUE(ConfigurationService::getGlobalConfig().empty());
}

// Each case fails at a different stage: opening, parsing, finding a Configuration, resolving a
// class, reading a value, a repeated member, and a reference to a UUID that the file does not
// define. The names must stay unique and free of spaces, as GoogleTest uses them as test names.
INSTANTIATE_TEST_SUITE_P(
    Files, BadConfigurationFile,
    testing::Values(BadFile{"Missing", ""}, BadFile{"NotJSON", "[{\"class\": "},
                    BadFile{"NoConfiguration", R"([{"class": "metric.data.config.MetricRange", "Start": 1}])"},
                    BadFile{"UnknownClass", R"([{"class": "metric.data.config.Nothing"}])"},
                    BadFile{"WrongValue", R"([{"class": "metric.data.config.Configuration", "Name": 4}])"},
                    BadFile{"MemberTwice",
                            R"([{"class": "metric.data.config.Configuration", "Name": "a", "Name": "b"}])"},
                    BadFile{"UnresolvedRange",
                            R"([{"class": "metric.data.config.Configuration"},
                                {"class": "metric.data.config.Classification",
                                 "Range": "0b53fba0-e876-423d-bdad-31ffc91d4efd"}])"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(ConfigurationServiceTest, ServiceCallsAnswerByExactName) {
    auto const service = ConfigurationService::get();
    nlohmann::json const algorithms = service->serviceCallImpl("getAlgorithmConfigurations", {}, nullptr);
    // The name is matched letter by letter, including the m after Threshold; the loop below shows
    // that the spelling without it is refused.
    nlohmann::json const thresholds = service->serviceCallImpl("getThresholdmConfigurations", {}, nullptr);
    EXPECT_EQ(algorithms, nlohmann::json({{"result", service->getAlgorithmConfigurationsAsJSON()}}));
    EXPECT_EQ(thresholds, nlohmann::json({{"result", service->getThresholdConfigurationsAsJSON()}}));
    // These counts belong to the default file: five algorithm and two threshold configurations.
    // Adding one to the file means changing them here.
    EXPECT_EQ(algorithms["result"].size(), 5U);
    EXPECT_EQ(thresholds["result"].size(), 2U);

    // One letter missing, a different case and an empty name. Each is refused, and the message
    // carries the name exactly as it was passed.
    for (std::string const name : {"getThresholdConfigurations", "GetAlgorithmConfigurations", ""}) {
        EXPECT_TRUE(raises([&] { service->serviceCallImpl(name, {}, nullptr); }, "dqx:project_except",
                           "InvalidServiceCall", {name}))
            << name;
    }
}

TEST_F(ConfigurationServiceTest, AnEmptyMapAnswersAnEmptyArray) {
    auto const service = ConfigurationService::getByFile(writeJSON("bare.json", configuration("Bare")));
    // Callers get an empty array under "result", not null or a missing member, so they can loop
    // over the reply without a special case.
    EXPECT_EQ(service->serviceCallImpl("getAlgorithmConfigurations", {}, nullptr),
              nlohmann::json({{"result", nlohmann::json::array()}}));
}

TEST_F(ConfigurationServiceTest, RepliesReadBackIntoTheSameConfiguration) {
    auto const service = ConfigurationService::get();
    nlohmann::json const algorithms = service->getAlgorithmConfigurationsAsJSON();
    nlohmann::json const thresholds = service->getThresholdConfigurationsAsJSON();

    nlohmann::json file = defaultFile();
    // Replaces just the first element, the configuration. The rest of the file stays because the
    // replies may refer to elements there, and a reference that cannot be resolved makes the load
    // fail.
    file[0] = {{"class", "metric.data.config.Configuration"},
               {"Name", "Rebuilt"},
               {"AlgorithmConfigurations", algorithms},
               {"ThresholdConfigurations", thresholds}};
    auto const rebuilt = ConfigurationService::getByFile(writeJSON("rebuilt.json", file));
    // Comparing the replies of the rebuilt service with the originals shows that nothing was lost
    // on the way out or back in.
    EXPECT_EQ(rebuilt->getAlgorithmConfigurationsAsJSON(), algorithms);
    EXPECT_EQ(rebuilt->getThresholdConfigurationsAsJSON(), thresholds);
}

TEST_F(ConfigurationServiceTest, TheRegistryDeliversCallsToTheService) {
    auto const service = ConfigurationService::get();
    // The registry is one instance for the whole process. The service is found there by its
    // connector ID, ConfigurationService, and taken out again before the reply is checked so that
    // other tests do not meet it.
    dqx::ServiceRegistry::getInstance().add(service);
    nlohmann::json const reply =
        dqx::ServiceRegistry::getInstance().call(u"ConfigurationService", "getThresholdmConfigurations");
    dqx::ServiceRegistry::getInstance().remove(*service);
    EXPECT_EQ(reply, nlohmann::json({{"result", service->getThresholdConfigurationsAsJSON()}}));
}

}  // namespace
