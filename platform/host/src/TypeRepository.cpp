/*
 * Keeps the session's type conversions in one list, at most one for each ordered pair of names, so
 * A to B and B to A are separate entries. Adding, getting and removing all go through the same
 * linear search.
 */
#include <tobs/COSTypeRepository.hpp>

#include <algorithm>

#include "Core.hpp"

namespace tobs {

namespace {

auto find(InternedName from, InternedName to) {
    auto& conversions = host::detail::state().conversions;
    return std::find_if(conversions.begin(), conversions.end(),
                        [&](host::detail::Conversion const& entry) { return entry.from == from && entry.to == to; });
}

}  // namespace

COSTypeConversion::~COSTypeConversion() = default;

void COSTypeRepository::addConversion(InternedName from, InternedName to,
                                      std::unique_ptr<COSTypeConversion> conversion) {
    auto& conversions = host::detail::state().conversions;
    if (auto found = find(from, to); found != conversions.end()) {
        // Replacing destroys the earlier conversion, so a pointer that getConversion gave out for
        // this pair dangles afterwards.
        found->conversion = std::move(conversion);
    } else {
        conversions.push_back({from, to, std::move(conversion)});
    }
}

COSTypeConversion* COSTypeRepository::getConversion(InternedName from, InternedName to) noexcept {
    auto found = find(from, to);
    // The list keeps ownership; null means that the pair has no entry.
    return found == host::detail::state().conversions.end() ? nullptr : found->conversion.get();
}

std::unique_ptr<COSTypeConversion> COSTypeRepository::removeConversion(InternedName from, InternedName to) noexcept {
    auto& conversions = host::detail::state().conversions;
    auto found = find(from, to);
    if (found == conversions.end()) {
        return nullptr;
    }
    // Moved out first, because erasing the entry would destroy the conversion with it.
    auto conversion = std::move(found->conversion);
    conversions.erase(found);
    return conversion;
}

}  // namespace tobs
