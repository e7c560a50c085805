#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <boost/uuid/uuid.hpp>

namespace kf::zero {

class ElementImpl;

// The live elements of a model by UUID: an open-addressing table of element
// pointers in chunks of one cache line, seven slots each with a control byte
// per slot (empty, deleted, or seven bits of the UUID's hash). A lookup
// reads one chunk for most keys, and an element only when its hash bits
// match. About nine bytes per slot, at most seven eighths full.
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
    // Adds again an element that the index held, in the present capacity:
    // it holds no more elements now than it did then, so there is room.
    void restore(ElementImpl* element) noexcept;

    // An element to be removed later, with the hash of its UUID taken while
    // the element is at hand, so that its removal need not read it again.
    struct Leaving {
        ElementImpl* element;
        std::uint64_t hash;
    };
    static Leaving leaving(ElementImpl* element) noexcept;
    // Fetches the element's chunk ahead of its removal.
    void prefetchOf(ElementImpl const* element) const noexcept;
    // Removes each of many elements; their places are fetched ahead.
    void erase(Leaving const* elements, std::size_t count) noexcept;
    void clear() noexcept;

    // Whether placing the survivors anew beats erasing this many of the
    // held elements one by one.
    bool rebuildBeatsErasing(std::size_t leaving) const noexcept {
        return leaving * 2 >= m_size && leaving >= m_chunkCount;
    }
    // Holds just the given elements afterwards (nulls skipped), placed in
    // the present capacity: each of them must be held now.
    template <class Elements>
    void rebuild(Elements const& survivors) noexcept {
        clear();
        for (ElementImpl* element : survivors) {
            if (element) {
                placeAgain(element);
            }
        }
    }

private:
    static constexpr unsigned slotsPerChunk = 7;

    struct alignas(64) Chunk {
        std::uint64_t control;  // byte i for slot i; byte 7 unused
        ElementImpl* slots[slotsPerChunk];
    };
    struct Place {
        Chunk* chunk;
        unsigned slot;
    };
    struct ChunkDelete {
        void operator()(Chunk* chunks) const noexcept;
    };

    static std::uint64_t hashOf(boost::uuids::uuid const& id) noexcept;
    void prefetch(std::uint64_t hash) const noexcept;
    template <class Same>
    Place locate(std::uint64_t hash, Same same) const noexcept;
    void erase(ElementImpl const* element, std::uint64_t hash) noexcept;
    static void place(Chunk* chunks, std::size_t count, std::uint64_t hash, ElementImpl* element) noexcept;
    void rehash(std::size_t chunks);
    void placeAgain(ElementImpl* element) noexcept;
    // Takes a slot for the element; the table has room.
    void occupy(std::uint64_t hash, ElementImpl* element) noexcept;

    std::unique_ptr<Chunk[], ChunkDelete> m_chunks;
    std::size_t m_chunkCount = 0;  // a power of two, or zero
    std::size_t m_size = 0;
    std::size_t m_deleted = 0;
};

}  // namespace kf::zero
