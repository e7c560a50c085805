#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <boost/uuid/uuid.hpp>

namespace kf::zero {

class ElementImpl;

// The live elements of a model by UUID: an open-addressing table of element
// pointers with one control byte per slot (empty, deleted, or seven bits of
// the UUID's hash), probed linearly, so that a lookup reads an element only
// when its hash bits match. Nine bytes per slot, at most seven eighths full.
class ElementIndex {
public:
    ElementIndex() noexcept = default;
    ElementIndex(ElementIndex const&) = delete;
    ElementIndex& operator=(ElementIndex const&) = delete;

    std::size_t size() const noexcept { return m_size; }

    // The element with this UUID, or null.
    ElementImpl* find(boost::uuids::uuid const& id) const noexcept;
    // Adds the element under its UUID; false when the UUID is held already.
    bool insert(ElementImpl* element);
    // Removes the element when it is the one held under its UUID.
    void erase(ElementImpl const* element) noexcept;
    void clear() noexcept;

private:
    static constexpr std::uint8_t empty = 0;
    static constexpr std::uint8_t deleted = 1;

    static std::uint64_t hashOf(boost::uuids::uuid const& id) noexcept;
    static std::uint8_t fragment(std::uint64_t hash) noexcept { return static_cast<std::uint8_t>(0x80 | (hash >> 57)); }
    // The slot that holds the UUID, or the capacity when none does.
    std::size_t slotOf(boost::uuids::uuid const& id) const noexcept;
    void rehash(std::size_t capacity);

    std::unique_ptr<std::uint8_t[]> m_control;
    std::unique_ptr<ElementImpl*[]> m_slots;
    std::size_t m_capacity = 0;  // a power of two, or zero
    std::size_t m_size = 0;
    std::size_t m_deleted = 0;
};

}  // namespace kf::zero
