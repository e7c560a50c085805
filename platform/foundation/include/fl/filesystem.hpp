#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <boost/locale/encoding_utf.hpp>

namespace fl::filesystem {

// How a path's text is written: the portable form or the system's own. On
// POSIX systems both separate components with '/'.
enum class format : std::uint8_t { generic = 0, native = 1 };

// A path: its text in the wide character type and a one-byte format tag.
template <class Char, class UChar>
class basic_path {
public:
    using string_type = std::basic_string<UChar>;

    // The empty path in native form.
    basic_path() = default;
    explicit basic_path(string_type text, format tag = format::native) : m_text(std::move(text)), m_format(tag) {}

    string_type const& text() const noexcept { return m_text; }
    format getFormat() const noexcept { return m_format; }
    bool empty() const noexcept { return m_text.empty(); }

    // The text in the narrow character type (UTF-8 for char).
    std::basic_string<Char> string() const { return boost::locale::conv::utf_to_utf<Char>(m_text); }

    friend bool operator==(basic_path const&, basic_path const&) = default;

private:
    string_type m_text;
    format m_format = format::native;
};

using path = basic_path<char, char16_t>;

// The installation prefix in generic form: the environment variable
// DASHBOARD_INSTALL_ROOT when it is set and not empty, else the parent of the
// folder that holds the loaded foundation library; empty when neither is known.
path get_install_path();

namespace detail {

// The same path in native form.
template <class Char, class UChar>
basic_path<Char, UChar> make_native_form(basic_path<Char, UChar> const& path) {
    return basic_path<Char, UChar>(path.text(), format::native);
}

// The base joined with one component by a single separator, in the base's
// format. The component's leading separators are dropped, so it never replaces
// the base; an empty base gives the component, an empty component the base.
template <class Char, class UChar>
basic_path<Char, UChar> concatenate_pathname(basic_path<Char, UChar> const& base,
                                             std::type_identity_t<std::basic_string_view<UChar>> component) {
    constexpr UChar separator = UChar('/');
    while (!component.empty() && component.front() == separator) {
        component.remove_prefix(1);
    }
    auto text = base.text();
    if (!text.empty() && !component.empty() && text.back() != separator) {
        text += separator;
    }
    text += component;
    return basic_path<Char, UChar>(std::move(text), base.getFormat());
}

}  // namespace detail

}  // namespace fl::filesystem
