#include <fl/i18n.hpp>

#include <boost/locale/encoding_utf.hpp>
#include <boost/locale/utf.hpp>

#include <resource_core/BaseMsgID.hpp>

namespace fl::i18n {

// Invalid sequences are skipped, as by utf_to_utf; encoded straight into a
// string of the largest size (a UTF-16 unit takes at most three bytes).
std::string ustring_to_utf8(std::u16string_view text) {
    namespace utf = boost::locale::utf;
    std::string result(3 * text.size(), '\0');
    char* out = result.data();
    for (char16_t const *in = text.data(), *end = in + text.size(); in != end;) {
        utf::code_point const c = utf::utf_traits<char16_t>::decode(in, end);
        if (c != utf::illegal && c != utf::incomplete) {
            out = utf::utf_traits<char>::encode(c, out);
        }
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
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
