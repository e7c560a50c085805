#include <kf0/ElementIndex.hpp>

#include <algorithm>
#include <cstring>

#include <kf0/Element.hpp>
#include <kf0/Hash.hpp>

namespace kf::zero {

std::uint64_t ElementIndex::hashOf(boost::uuids::uuid const& id) noexcept {
    return services::hashers::KF0Hasher<boost::uuids::uuid>{}(id);
}

std::size_t ElementIndex::slotOf(boost::uuids::uuid const& id) const noexcept {
    if (m_size == 0) {
        return m_capacity;
    }
    std::uint64_t const hash = hashOf(id);
    std::uint8_t const tag = fragment(hash);
    std::size_t const mask = m_capacity - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        std::uint8_t const control = m_control[i];
        if (control == empty) {
            return m_capacity;
        }
        if (control == tag && m_slots[i]->getUuid() == id) {
            return i;
        }
    }
}

ElementImpl* ElementIndex::find(boost::uuids::uuid const& id) const noexcept {
    std::size_t const slot = slotOf(id);
    return slot == m_capacity ? nullptr : m_slots[slot];
}

bool ElementIndex::insert(ElementImpl* element) {
    if ((m_size + m_deleted + 1) * 8 > m_capacity * 7) {
        // Grow when live entries fill half, else only sweep the deleted ones.
        rehash(std::max<std::size_t>(16, (m_size + 1) * 2 > m_capacity ? m_capacity * 2 : m_capacity));
    }
    boost::uuids::uuid const& id = element->getUuid();
    std::uint64_t const hash = hashOf(id);
    std::uint8_t const tag = fragment(hash);
    std::size_t const mask = m_capacity - 1;
    std::size_t free = m_capacity;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        std::uint8_t const control = m_control[i];
        if (control == empty) {
            if (free == m_capacity) {
                free = i;
            }
            break;
        }
        if (control == deleted) {
            if (free == m_capacity) {
                free = i;
            }
        } else if (control == tag && m_slots[i]->getUuid() == id) {
            return false;
        }
    }
    if (m_control[free] == deleted) {
        --m_deleted;
    }
    m_control[free] = tag;
    m_slots[free] = element;
    ++m_size;
    return true;
}

void ElementIndex::erase(ElementImpl const* element) noexcept {
    std::size_t const slot = slotOf(element->getUuid());
    if (slot != m_capacity && m_slots[slot] == element) {
        m_control[slot] = deleted;
        m_slots[slot] = nullptr;
        --m_size;
        ++m_deleted;
    }
}

void ElementIndex::clear() noexcept {
    if (m_capacity != 0) {
        std::memset(m_control.get(), empty, m_capacity);
    }
    m_size = 0;
    m_deleted = 0;
}

void ElementIndex::rehash(std::size_t capacity) {
    auto control = std::make_unique<std::uint8_t[]>(capacity);  // zeroed: empty
    auto slots = std::make_unique<ElementImpl*[]>(capacity);
    std::size_t const mask = capacity - 1;
    for (std::size_t j = 0; j < m_capacity; ++j) {
        if (m_control[j] > deleted) {
            std::uint64_t const hash = hashOf(m_slots[j]->getUuid());
            std::size_t i = hash & mask;
            while (control[i] != empty) {
                i = (i + 1) & mask;
            }
            control[i] = fragment(hash);
            slots[i] = m_slots[j];
        }
    }
    m_control = std::move(control);
    m_slots = std::move(slots);
    m_capacity = capacity;
    m_deleted = 0;
}

}  // namespace kf::zero
