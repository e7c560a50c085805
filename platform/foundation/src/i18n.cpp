#include <fl/i18n.hpp>

#include <boost/locale/encoding_utf.hpp>

#include <resource_core/BaseMsgID.hpp>

namespace fl::i18n {

std::string ustring_to_utf8(std::u16string_view text) {
    return boost::locale::conv::utf_to_utf<char>(text.data(), text.data() + text.size());
}

std::u16string utf8_to_ustring(std::string_view text) {
    return boost::locale::conv::utf_to_utf<char16_t>(text.data(), text.data() + text.size());
}

std::string to_string(std::u16string_view text) {
    return ustring_to_utf8(text);
}

std::u16string formatMessage(resource_core::BaseMsgID const& id) {
    std::u16string text = utf8_to_ustring(id.getCatalog()) + u":" + utf8_to_ustring(id.getKey());
    auto const& args = id.getArguments();
    if (args.empty()) {
        return text;
    }
    text += u" (";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i != 0) {
            text += u", ";
        }
        if (auto const* n = std::get_if<long>(&args[i])) {
            text += utf8_to_ustring(std::to_string(*n));
        } else if (auto const* s = std::get_if<std::string>(&args[i])) {
            text += utf8_to_ustring(*s);
        } else {
            text += std::get<std::u16string>(args[i]);
        }
    }
    text += u")";
    return text;
}

}  // namespace fl::i18n
