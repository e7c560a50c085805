/*
 * Converts between UTF-8 and UTF-16 and turns message ids into readable text. formatMessage asks
 * catalogText for the text in the current locale and lets fillArguments put the arguments into it.
 * Without such a text it falls back to the id and a list of the arguments, so a missing catalog
 * does not hide the message.
 */
#include <fl/i18n.hpp>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include <boost/locale/encoding_utf.hpp>
#include <boost/locale/utf.hpp>

#include <resource_core/BaseMsgID.hpp>

namespace fl::i18n {

// Invalid sequences are skipped, as by utf_to_utf; encoded straight into a
// string of the largest size (a UTF-16 unit takes at most three bytes).
std::string ustring_to_utf8(std::u16string_view text) {
    namespace utf = boost::locale::utf;
    // A surrogate pair is two units and takes four bytes, within the six reserved for it.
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

namespace {

std::u16string argumentText(resource_core::BaseMsgID::Argument const& argument) {
    if (auto const* n = std::get_if<long>(&argument)) {
        return utf8_to_ustring(std::to_string(*n));
    }
    if (auto const* s = std::get_if<std::string>(&argument)) {
        return utf8_to_ustring(*s);
    }
    return std::get<std::u16string>(argument);
}

// The message's catalog text in the current locale, if there is one.
std::optional<std::u16string> catalogText(resource_core::BaseMsgID const& id) {
    try {
        // A malformed catalog id makes CatalogID throw invalid_argument, a logic_error like the
        // out_of_range of the two lookups.
        return MessageCatalog::GetMessageCatalog(CatalogID(id.getCatalog()), ZrLocale::global())->getMsgKey(id.getKey());
    } catch (std::logic_error const&) {
        return std::nullopt;  // no catalog of that id or locale, or no such key
    } catch (std::runtime_error const&) {
        return std::nullopt;  // a catalog file that cannot be read
    }
}

}  // namespace

// Replaces {1}, {2} and so on by the arguments, counted from 1. With 7 as the one argument,
// "a{1}b" gives "a7b", while "{0}", "{2}" and "{x}" stay as they are.
std::u16string fillArguments(std::u16string_view text, resource_core::BaseMsgID const& id) {
    auto const& args = id.getArguments();
    std::u16string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t open = text.find(u'{'); open != std::u16string_view::npos; open = text.find(u'{', open + 1)) {
        std::size_t const close = text.find(u'}', open);
        if (close == std::u16string_view::npos) {
            break;
        }
        std::u16string_view const digits = text.substr(open + 1, close - open - 1);
        // At most four digits keep n within 9999, so it cannot overflow.
        if (digits.empty() || digits.size() > 4 ||
            !std::ranges::all_of(digits, [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
            // Only the opening brace is passed over, so in "{a{1}" the inner placeholder is still
            // found; from stays put and the skipped text is copied later.
            continue;
        }
        std::size_t n = 0;
        for (char16_t c : digits) {
            n = 10 * n + static_cast<std::size_t>(c - u'0');
        }
        if (n == 0 || n > args.size()) {
            continue;
        }
        // Argument text goes only into result, which is not searched, so braces in it are not
        // taken for placeholders.
        result.append(text.substr(from, open - from)).append(argumentText(args[n - 1]));
        from = close + 1;
        open = close;
    }
    result.append(text.substr(from));
    return result;
}

// For key "range" of catalog "math:errors" with arguments 3 and x, the catalog text "Bad {1}"
// gives "Bad 3 (math:errors:range)"; without a text the result is "math:errors:range (3, x)".
std::u16string formatMessage(resource_core::BaseMsgID const& id) {
    std::u16string const name = utf8_to_ustring(id.getCatalog()) + u":" + utf8_to_ustring(id.getKey());
    if (std::optional<std::u16string> const text = catalogText(id)) {
        return fillArguments(*text, id) + u" (" + name + u")";
    }
    auto const& args = id.getArguments();
    if (args.empty()) {
        return name;
    }
    std::u16string text = name + u" (";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i != 0) {
            text += u", ";
        }
        text += argumentText(args[i]);
    }
    return text + u")";
}

}  // namespace fl::i18n
