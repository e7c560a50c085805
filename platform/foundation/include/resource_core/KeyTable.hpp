#pragma once

#include <cstdint>

// Tables of the keys of message catalogs. A table is an X-macro with one line
// per key, _(ns, "component:catalog", Key, number of arguments), expanded
// once with RESOURCE_CORE_KEY_CONSTANT (the constant ns::Key) and once with
// RESOURCE_CORE_KEY_ENTRY (its entry in the list of the table's keys).
namespace resource_core {

// A catalog's key that takes N arguments.
template <std::uint32_t N>
struct CatalogKey {
    static constexpr std::uint32_t arguments = N;
    char const* catalog;
    char const* key;
};

// A key of a table with the number of its arguments.
struct CatalogKeyEntry {
    char const* catalog;
    char const* key;
    std::uint32_t arguments;
};

}  // namespace resource_core

#define RESOURCE_CORE_KEY_CONSTANT(ns, catalog, Key, arguments)                    \
    namespace ns {                                                                 \
    inline constexpr ::resource_core::CatalogKey<arguments> Key{catalog, #Key};    \
    }
#define RESOURCE_CORE_KEY_ENTRY(ns, catalog, Key, arguments) ::resource_core::CatalogKeyEntry{catalog, #Key, arguments},
