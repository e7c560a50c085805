/*
 * Keeps one stored string per distinct text and hands out InternedName values that point to it, so
 * equal texts share one address.
 */
#include <tobs/InternedName.hpp>

#include <mutex>
#include <unordered_set>

namespace tobs {

namespace {

// The transparent hash, with std::equal_to<>, lets find() take a string_view without building a
// string.
struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
};

struct Table {
    std::mutex mutex;
    std::unordered_set<std::string, Hash, std::equal_to<>> names;
};

// Never destroyed: names are used until the process ends.
Table& table() {
    static Table* const names = new Table;
    return *names;
}

std::string const emptyName;

}  // namespace

InternedName::InternedName() noexcept : m_text(&emptyName) {}

namespace internal {

InternedName makeInterned(std::string_view text) {
    // Empty text stays out of the table and maps to emptyName.
    if (text.empty()) {
        return InternedName();
    }
    Table& names = table();
    std::lock_guard lock(names.mutex);
    auto found = names.names.find(text);
    if (found == names.names.end()) {
        found = names.names.emplace(text).first;
    }
    // Set elements keep their address when the table grows, so the pointer stays valid.
    return InternedName(&*found);
}

InternedName makeInterned(char const* text) {
    return makeInterned(text == nullptr ? std::string_view() : std::string_view(text));
}

}  // namespace internal
}  // namespace tobs
