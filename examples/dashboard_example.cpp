// Serves a metric configuration: loads the default configuration (or the file
// named by the first argument) through the configuration service, answers
// the service's two calls through the service registry, and copies one
// algorithm configuration into a model of its own. When the service refuses
// the file, reads it once more with the framework's JSON parser to name the
// cause.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <boost/uuid/uuid_io.hpp>
#include <nlohmann/json.hpp>

#include <dqx/IServiceConnector.hpp>
#include <fl/i18n.hpp>
#include <foundation/core/except.hpp>
#include <kf0/io/JSONParser.hpp>

#include "model/config/ConfigurationService.hpp"

namespace {

using metric::ConfigurationService;

std::string utf8(std::u16string const& text) {
    return fl::i18n::ustring_to_utf8(text);
}

// Why the file does not give a configuration: that it does not exist, the
// parser's message (which names the file or the place in it), or that it
// holds no configuration.
std::string causeOf(ConfigurationService::Path const& file) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(file.text()), error)) {
        return "The file " + file.string() + " does not exist.";
    }
    try {
        kf::zero::io::JSONParser parser;
        parser.setTargetModel(kf::zero::Model::create());
        parser.parseFile(file.text(), kf::zero::io::UpdateModelURI::No);
    } catch (foundation::core::except::IMsgIDException const& e) {
        return e.what();
    }
    return "The file holds no metric.data.config.Configuration.";
}

}  // namespace

int main(int argc, char** argv) {
    using Path = ConfigurationService::Path;
    Path const file =
        argc > 1 ? Path(fl::i18n::utf8_to_ustring(argv[1])) : ConfigurationService::getDefaultConfigFile();
    std::shared_ptr<ConfigurationService> service;
    try {
        service = ConfigurationService::getByFile(file);
    } catch (foundation::core::except::IMsgIDException const& e) {
        std::cerr << e.what() << "\n  " << causeOf(file) << "\n";
        return 1;
    }
    std::cout << "configuration \"" << utf8(service->getName()) << "\" (" << service->getID() << ") from "
              << service->getConfigurationFile().string() << "\n";

    dqx::ServiceRegistry& registry = dqx::ServiceRegistry::getInstance();
    registry.add(service);
    nlohmann::json const algorithms = registry.call(u"ConfigurationService", "getAlgorithmConfigurations");
    nlohmann::json const thresholds = registry.call(u"ConfigurationService", "getThresholdmConfigurations");
    registry.remove(*service);
    std::cout << "getAlgorithmConfigurations:\n" << algorithms.dump(2) << "\n";
    std::cout << "getThresholdmConfigurations:\n" << thresholds.dump(2) << "\n";

    if (algorithms["result"].empty()) {
        std::cout << "no algorithm configurations\n";
        return 0;
    }
    std::u16string const key = fl::i18n::utf8_to_ustring(algorithms["result"][0]["ID"].get<std::string>());
    kf::zero::Model const own = kf::zero::Model::create();
    metric::data::AlgorithmDynamicProperties const copy = service->getAlgorithmConfigurationAsCopy(own, key);
    std::cout << "copied \"" << utf8(key) << "\" (algorithm " << utf8(copy->getAlgorithmID()) << ") into a model of "
              << own.getImpl()->size() << " elements";
    if (copy->hasMetaInformation()) {
        std::cout << "; its name here: \"" << utf8(copy->getMetaInfoForCurrentLocale()->getName()) << "\"";
    }
    std::cout << "\n";
    return 0;
}
