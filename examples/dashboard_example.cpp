// Serves a metric configuration: loads the default configuration (or the file
// named by the first argument) through the configuration service, answers
// the service's two calls through the service registry, and copies one
// algorithm configuration into a model of its own.
#include <iostream>
#include <memory>
#include <string>

#include <boost/uuid/uuid_io.hpp>
#include <nlohmann/json.hpp>

#include <dqx/IServiceConnector.hpp>
#include <fl/i18n.hpp>
#include <foundation/core/except.hpp>

#include "model/config/ConfigurationService.hpp"

namespace {

std::string utf8(std::u16string const& text) {
    return fl::i18n::ustring_to_utf8(text);
}

// The text of an error's message in the current locale, from its catalog.
std::string messageOf(foundation::core::except::IMsgIDException const& e) {
    auto const& id = e.GetBaseMsgIDObj();
    try {
        fl::i18n::CatalogID const catalogID(id.getCatalog());
        auto const catalog = fl::i18n::MessageCatalog::GetMessageCatalog(catalogID, fl::i18n::ZrLocale::global());
        return utf8(catalog->getMsgKey(id.getKey()));
    } catch (std::exception const&) {
        return e.what();  // no catalog text: the message id itself
    }
}

}  // namespace

int main(int argc, char** argv) {
    using metric::ConfigurationService;
    std::shared_ptr<ConfigurationService> service;
    try {
        using Path = ConfigurationService::Path;
        service = argc > 1 ? ConfigurationService::getByFile(Path(fl::i18n::utf8_to_ustring(argv[1])))
                           : ConfigurationService::get();
    } catch (foundation::core::except::IMsgIDException const& e) {
        std::cerr << messageOf(e) << " (" << e.GetID() << ")\n";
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
