#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <fl/i18n.hpp>

namespace testsupport {

// The locale of the name; throws std::invalid_argument when there is none.
inline fl::i18n::ZrLocale localeOf(std::string_view name) {
    auto locale = fl::i18n::ZrLocale::createLocale(name);
    if (!locale) {
        throw std::invalid_argument(std::string(name));
    }
    return *locale;
}

}  // namespace testsupport
