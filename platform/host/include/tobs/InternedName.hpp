#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tobs {

class InternedName;

namespace internal {
// The interned name of a text: equal texts give equal names. Names live as
// long as the process. A null text gives the empty name.
InternedName makeInterned(std::string_view text);
InternedName makeInterned(char const* text);
}  // namespace internal

// A name held once per process; compared and hashed by identity.
class InternedName {
public:
    // The empty name.
    InternedName() noexcept;

    char const* c_str() const noexcept { return m_text->c_str(); }
    std::string_view view() const noexcept { return *m_text; }
    bool empty() const noexcept { return m_text->empty(); }

    friend bool operator==(InternedName a, InternedName b) noexcept { return a.m_text == b.m_text; }

private:
    friend InternedName internal::makeInterned(std::string_view text);
    friend struct std::hash<InternedName>;
    explicit InternedName(std::string const* text) noexcept : m_text(text) {}

    std::string const* m_text;
};

}  // namespace tobs

template <>
struct std::hash<tobs::InternedName> {
    std::size_t operator()(tobs::InternedName name) const noexcept { return std::hash<void const*>()(name.m_text); }
};
