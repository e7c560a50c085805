// Reads a typed value and catches a message-keyed error.
#include <iostream>

#include <fl/i18n.hpp>
#include <foundation/core/except.hpp>
#include <kf0/MetaRegistry.hpp>

#include "runtime/TypedValue.hpp"

int main() {
    using namespace kf::zero;

    // A text property, described to the meta registry.
    auto const thawed = meta::MetaRegistry::getInstance()->getFreezer().thaw();
    meta::Property title = meta::AbstractMetaPackage::createProperty(u"Title", 1, false, "");
    title->setType(meta::internal::getPrimitiveTypeFromMetaRegistry(u"String"));

    Value value = Value::createPrimitiveValue(title, std::u16string(u"Response time"));
    std::cout << "value: " << fl::i18n::ustring_to_utf8(value.getValue<std::u16string>()) << "\n";

    try {
        value.getValue<std::string>();  // a UTF-16 text is not a byte string
    } catch (foundation::core::except::IMsgIDException const& e) {
        auto const& id = e.GetBaseMsgIDObj();
        std::cout << "error " << e.GetID() << ": catalog " << id.getCatalog() << ", key " << id.getKey() << ", "
                  << id.getArguments().size() << " argument(s): " << e.what() << "\n";
    }
    return 0;
}
