// Prints where the installed library found its default configuration, the
// configuration's name, and the catalog text of a failed load.
#include <iostream>

#include <fl/i18n.hpp>
#include <foundation/core/except.hpp>

#include "model/config/ConfigurationService.hpp"

int main() {
    using metric::ConfigurationService;
    auto const service = ConfigurationService::get();
    std::cout << "file: " << service->getConfigurationFile().string() << "\n"
              << "name: " << fl::i18n::ustring_to_utf8(service->getName()) << "\n";
    try {
        ConfigurationService::getByFile(ConfigurationService::Path(u"/nonexistent/configuration.json"));
    } catch (foundation::core::except::IMsgIDException const& e) {
        auto const& id = e.GetBaseMsgIDObj();
        auto const catalog = fl::i18n::MessageCatalog::GetMessageCatalog(fl::i18n::CatalogID(id.getCatalog()),
                                                                         fl::i18n::ZrLocale::global());
        std::cout << "error: " << fl::i18n::ustring_to_utf8(catalog->getMsgKey(id.getKey())) << "\n";
    }
    return 0;
}
