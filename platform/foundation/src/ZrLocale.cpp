/*
 * Parses locale names and holds the process-wide current locale. createLocale takes a name apart
 * from its end, checks the parts and drops the encoding. The two global functions read or replace
 * the current locale under a mutex and hand out copies, so a caller's locale does not change under
 * it.
 */
#include <fl/i18n.hpp>

#include <algorithm>
#include <mutex>
#include <utility>

namespace fl::i18n {

namespace {

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAlnum(char c) {
    return isLower(c) || isUpper(c) || isDigit(c);
}

bool isLanguage(std::string_view text) {
    return (text.size() == 2 || text.size() == 3) && std::ranges::all_of(text, isLower);
}
bool isTerritory(std::string_view text) {
    return (text.size() == 2 && std::ranges::all_of(text, isUpper)) ||
           (text.size() == 3 && std::ranges::all_of(text, isDigit));
}
bool isEncoding(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return isAlnum(c) || c == '-' || c == '_'; });
}
bool isModifier(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, isAlnum);
}

struct Current {
    std::mutex mutex;
    ZrLocale locale;
};

Current& current() {
    // The dereference relies on createLocale accepting "en_US"; stricter rules there must keep
    // that name valid.
    static Current state{{}, *ZrLocale::createLocale("en_US")};
    return state;
}

}  // namespace

// For "de_DE.UTF-8@euro" the modifier is euro, the name shrinks to de_DE and the language is de,
// so the locale is named "de_DE@euro". Names such as "C" or "en_us" give no locale.
std::optional<ZrLocale> ZrLocale::createLocale(std::string_view name) {
    std::string_view modifier;
    // The modifier is cut off first, as it follows the encoding and would otherwise be checked as
    // part of it.
    if (auto at = name.find('@'); at != std::string_view::npos) {
        modifier = name.substr(at + 1);
        name = name.substr(0, at);
        if (!isModifier(modifier)) {
            return std::nullopt;
        }
    }
    if (auto dot = name.find('.'); dot != std::string_view::npos) {
        if (!isEncoding(name.substr(dot + 1))) {
            return std::nullopt;
        }
        name = name.substr(0, dot);
    }
    std::string_view language = name;
    if (auto underscore = name.find('_'); underscore != std::string_view::npos) {
        language = name.substr(0, underscore);
        if (!isTerritory(name.substr(underscore + 1))) {
            return std::nullopt;
        }
    }
    if (!isLanguage(language)) {
        return std::nullopt;
    }
    std::string full(name);
    if (!modifier.empty()) {
        full.append(1, '@').append(modifier);
    }
    return ZrLocale(std::move(full), std::string(language));
}

ZrLocale ZrLocale::global() {
    Current& state = current();
    std::lock_guard lock(state.mutex);
    return state.locale;
}

ZrLocale ZrLocale::global(ZrLocale const& locale) {
    Current& state = current();
    std::lock_guard lock(state.mutex);
    // Reading the old locale and storing the new one under one lock loses no change made in
    // between.
    return std::exchange(state.locale, locale);
}

}  // namespace fl::i18n
