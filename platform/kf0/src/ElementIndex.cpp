/*
 * Keeps a hash set of element pointers keyed by UUID, using open addressing over chunks of seven
 * slots with one control word each. The low hash bits choose a home chunk and the top seven make a
 * tag, so a lookup reads an element only where the tag matches. Lookup, insertion and erasure
 * share locate, whose walk from the home chunk may stop at an empty byte because occupy and place
 * fill the first free slot on that same walk. Positions are masked, so the chunk count must be a
 * power of two.
 */
#include <kf0/ElementIndex.hpp>

#include <algorithm>
#include <new>

#include <kf0/Element.hpp>
#include <kf0/Hash.hpp>

namespace kf::zero {

namespace {

constexpr std::uint8_t empty = 0;
constexpr std::uint8_t deleted = 1;
constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highs = 0x8080808080808080ULL;
constexpr std::uint64_t usedBytes = 0x00ffffffffffffffULL;  // the seven slots

// The high bit keeps a tag at 0x80 or above, so it can never equal empty or deleted. Top hash bits
// 0000101 give the tag 0x85.
std::uint8_t tagOf(std::uint64_t hash) noexcept {
    return static_cast<std::uint8_t>(0x80 | (hash >> 57));
}

// A high bit in each byte that may equal the byte value (some false ones,
// above a true one; callers check each).
std::uint64_t candidates(std::uint64_t control, std::uint8_t byte) noexcept {
    // x is zero in each byte that matches, and subtracting ones borrows into its high bit. That
    // borrow can also flag the next byte: control bytes 0 then 1, searched for 0, flag both slots.
    std::uint64_t const x = control ^ (ones * byte);
    return (x - ones) & ~x & highs & usedBytes;
}

// A high bit in each free byte (empty or deleted: the high bit clear).
std::uint64_t frees(std::uint64_t control) noexcept {
    return ~control & highs & usedBytes;
}

bool hasEmpty(std::uint64_t control) noexcept {
    // Exact despite the false candidates, since those appear only above a true one.
    return candidates(control, empty) != 0;
}

unsigned slotOfBit(std::uint64_t bits) noexcept {
    // Each flag is the top bit of its byte, so bit 23 gives slot 23 / 8 = 2. The argument must not
    // be zero, for which __builtin_ctzll is undefined.
    return static_cast<unsigned>(__builtin_ctzll(bits)) / 8;
}

void setControl(std::uint64_t& control, unsigned slot, std::uint8_t byte) noexcept {
    control = (control & ~(0xffULL << (8 * slot))) | (std::uint64_t(byte) << (8 * slot));
}

std::uint8_t controlOf(std::uint64_t control, unsigned slot) noexcept {
    return static_cast<std::uint8_t>(control >> (8 * slot));
}

}  // namespace

void ElementIndex::ChunkDelete::operator()(Chunk* chunks) const noexcept {
    ::operator delete[](chunks, std::align_val_t(alignof(Chunk)));
}

std::uint64_t ElementIndex::hashOf(boost::uuids::uuid const& id) noexcept {
    return services::hashers::KF0Hasher<boost::uuids::uuid>{}(id);
}

template <class Same>
ElementIndex::Place ElementIndex::locate(std::uint64_t hash, Same same) const noexcept {
    if (m_size == 0) {
        return {nullptr, 0};
    }
    std::uint8_t const tag = tagOf(hash);
    std::size_t const mask = m_chunkCount - 1;
    // The walk wraps: with 8 chunks and home chunk 6 it visits 6, 7, 0, 1 and so on. The probed
    // count ends it even when no chunk has an empty byte.
    for (std::size_t c = hash & mask, probed = 0; probed < m_chunkCount; c = (c + 1) & mask, ++probed) {
        Chunk& chunk = m_chunks[c];
        for (std::uint64_t bits = candidates(chunk.control, tag); bits != 0; bits &= bits - 1) {
            unsigned const slot = slotOfBit(bits);
            if (controlOf(chunk.control, slot) == tag && same(chunk.slots[slot])) {
                return {&chunk, slot};
            }
        }
        // An element that found this chunk full would have moved on, but an empty byte shows the
        // chunk has not been full since the last clear or rehash. Deleted bytes prove no such
        // thing and do not stop the walk.
        if (hasEmpty(chunk.control)) {
            break;
        }
    }
    return {nullptr, 0};
}

ElementImpl* ElementIndex::find(boost::uuids::uuid const& id) const noexcept {
    Place const found = locate(hashOf(id), [&](ElementImpl const* e) { return e->getUuid() == id; });
    return found.chunk ? found.chunk->slots[found.slot] : nullptr;
}

bool ElementIndex::insert(ElementImpl* element) {
    boost::uuids::uuid const& id = element->getUuid();
    std::uint64_t const hash = hashOf(id);
    if (locate(hash, [&](ElementImpl const* e) { return e->getUuid() == id; }).chunk) {
        return false;
    }
    std::size_t const capacity = m_chunkCount * slotsPerChunk;
    // Deleted slots count towards the limit because they lengthen walks just as live ones do. One
    // chunk has capacity 7: a sixth element passes (48 <= 49), a seventh does not (56 > 49) and
    // doubles the table. With 4 chunks, 10 live and 14 deleted, 200 > 196 calls for a rehash, but
    // 22 <= 28 keeps the size.
    if ((m_size + m_deleted + 1) * 8 > capacity * 7) {
        // Grow when live entries fill half, else only sweep the deleted ones.
        rehash((m_size + 1) * 2 > capacity ? std::max<std::size_t>(1, m_chunkCount * 2) : m_chunkCount);
    }
    occupy(hash, element);
    return true;
}

void ElementIndex::restore(ElementImpl* element) noexcept {
    // Neither looks for a duplicate nor grows the table, so the caller must know that the element
    // is absent and a free slot remains.
    occupy(hashOf(element->getUuid()), element);
}

// The first free or deleted slot from the hash's chunk on.
void ElementIndex::occupy(std::uint64_t hash, ElementImpl* element) noexcept {
    std::size_t const mask = m_chunkCount - 1;
    for (std::size_t c = hash & mask, probed = 0; probed < m_chunkCount; c = (c + 1) & mask, ++probed) {
        Chunk& chunk = m_chunks[c];
        if (std::uint64_t const bits = frees(chunk.control); bits != 0) {
            unsigned const slot = slotOfBit(bits);
            // A reused slot moves from m_deleted to m_size, so their sum remains the number of
            // bytes that are not empty.
            if (controlOf(chunk.control, slot) == deleted) {
                --m_deleted;
            }
            setControl(chunk.control, slot, tagOf(hash));
            chunk.slots[slot] = element;
            ++m_size;
            return;
        }
    }
}

void ElementIndex::prefetch(std::uint64_t hash) const noexcept {
    if (m_chunkCount != 0) {
        __builtin_prefetch(&m_chunks[hash & (m_chunkCount - 1)]);
    }
}

void ElementIndex::prefetchOf(ElementImpl const* element) const noexcept {
    prefetch(hashOf(element->getUuid()));
}

// Found by identity: no other element is read.
void ElementIndex::erase(ElementImpl const* element) noexcept {
    erase(element, hashOf(element->getUuid()));
}

// Candidates are compared as pointers and the hash is passed in, so the element itself is not
// read. An element that is not in the table is ignored.
void ElementIndex::erase(ElementImpl const* element, std::uint64_t hash) noexcept {
    Place const found = locate(hash, [&](ElementImpl const* e) { return e == element; });
    if (found.chunk) {
        // Marked deleted rather than empty, or walks that once passed this chunk while it was full
        // would stop here and miss their elements.
        setControl(found.chunk->control, found.slot, deleted);
        found.chunk->slots[found.slot] = nullptr;
        --m_size;
        ++m_deleted;
    }
}

ElementIndex::Leaving ElementIndex::leaving(ElementImpl* element) noexcept {
    return {element, hashOf(element->getUuid())};
}

// Misses on the chunks overlap: the chunk of an element some way ahead is
// fetched while the current one is erased.
void ElementIndex::erase(Leaving const* elements, std::size_t count) noexcept {
    constexpr std::size_t ahead = 32;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + ahead < count) {
            prefetch(elements[i + ahead].hash);
        }
        erase(elements[i].element, elements[i].hash);
    }
}

void ElementIndex::clear() noexcept {
    for (std::size_t c = 0; c < m_chunkCount; ++c) {
        // The slots keep their old pointers, which is harmless as a slot is read only when its
        // control byte holds a tag.
        m_chunks[c].control = 0;
    }
    m_size = 0;
    m_deleted = 0;
}

void ElementIndex::place(Chunk* chunks, std::size_t count, std::uint64_t hash, ElementImpl* element) noexcept {
    std::size_t const mask = count - 1;
    // Has no bound, so the chunks must contain a free slot. The counters are left to the caller.
    for (std::size_t c = hash & mask;; c = (c + 1) & mask) {
        if (std::uint64_t const bits = frees(chunks[c].control); bits != 0) {
            unsigned const slot = slotOfBit(bits);
            setControl(chunks[c].control, slot, tagOf(hash));
            chunks[c].slots[slot] = element;
            return;
        }
    }
}

void ElementIndex::placeAgain(ElementImpl* element) noexcept {
    // Raises m_size but not m_deleted, so the counts stay right only in a table without deleted
    // slots.
    place(m_chunks.get(), m_chunkCount, hashOf(element->getUuid()), element);
    ++m_size;
}

void ElementIndex::rehash(std::size_t count) {
    // Raw memory: only the control words are set below. If the allocation throws, the old table is
    // still untouched.
    auto* memory = static_cast<Chunk*>(::operator new[](count * sizeof(Chunk), std::align_val_t(alignof(Chunk))));
    std::unique_ptr<Chunk[], ChunkDelete> chunks(memory);
    for (std::size_t c = 0; c < count; ++c) {
        chunks[c].control = 0;
    }
    // The elements are read for their UUIDs in table order, which is not
    // their order in memory: each is fetched some slots ahead.
    constexpr std::size_t ahead = 16;
    std::size_t const slotCount = m_chunkCount * slotsPerChunk;
    auto at = [&](std::size_t i) { return m_chunks[i / slotsPerChunk].slots[i % slotsPerChunk]; };
    auto used = [&](std::size_t i) {
        return controlOf(m_chunks[i / slotsPerChunk].control, static_cast<unsigned>(i % slotsPerChunk)) > deleted;
    };
    for (std::size_t i = 0; i < slotCount; ++i) {
        if (i + ahead < slotCount && used(i + ahead)) {
            __builtin_prefetch(at(i + ahead));
        }
        if (used(i)) {
            place(chunks.get(), count, hashOf(at(i)->getUuid()), at(i));
        }
    }
    // Comes last, as the loop above reads the old chunks, which this assignment frees.
    m_chunks = std::move(chunks);
    m_chunkCount = count;
    m_deleted = 0;
}

}  // namespace kf::zero
