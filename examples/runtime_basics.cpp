// Looks at the meta-model, reads a typed value and catches a message-keyed
// error.
#include <iostream>

#include <fl/i18n.hpp>
#include <foundation/core/except.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "runtime/TypedValue.hpp"

int main() {
    using namespace kf::zero;
    auto const* schema = MetaPackageDashboard_datamodel::getInstance();

    meta::Property const& id = schema->metric_data_AlgorithmDependency_ID;
    std::cout << "property " << fl::i18n::ustring_to_utf8(id->getQualifiedName()) << " of type "
              << fl::i18n::ustring_to_utf8(id->getType()->getQualifiedName()) << ", index " << id->getPropertyIndex()
              << "\n";

    Value value = Value::createPrimitiveValue(id, std::u16string(u"response-time"));
    std::cout << "value: " << fl::i18n::ustring_to_utf8(value.getValue<std::u16string>()) << "\n";

    try {
        value.getValue<std::string>();  // a UTF-16 text is not a byte string
    } catch (foundation::core::except::IMsgIDException const& e) {
        auto const& message = e.GetBaseMsgIDObj();
        std::cout << "error " << e.GetID() << ": catalog " << message.getCatalog() << ", key " << message.getKey()
                  << ", " << message.getArguments().size() << " argument(s): " << e.what() << "\n";
    }
    return 0;
}
