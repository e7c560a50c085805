#pragma once

// The layout of one open transaction of a model.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <kf0/Element.hpp>

namespace kf::zero {

// One open transaction. Elements whose creation slot is at or beyond the
// mark were created inside it; the others that it changes or destroys
// are recorded, so that abandoning it puts them back.
struct Model::Impl::Level {
    struct Destroyed {
        ModelElement element;
        ModelElement::Impl* container;  // held by the level's containers
        ModelElement::Impl* feature;    // a meta::Property's implementation
    };
    // A changed element and its snapshot. Transactions that record an
    // element first at the same moment hold the same values for it: the
    // outermost of them owns the snapshot and the inner ones share it.
    // The element outlives its records: the model holds it, or, once
    // destroyed, the transaction that may revive it.
    struct Record {
        ModelElement::Impl* element;
        std::unique_ptr<ModelElement::Impl::Storage> owned;
        ModelElement::Impl::Storage* storage;
        std::uint32_t outer;  // the element's record in the next outer level that has one
    };
    std::size_t orderMark = 0;
    std::vector<Destroyed> destroyed;
    // Hold the containers that the destroyed records name: most records
    // name the one before them, which is held once.
    std::vector<ModelElement> containers;
    void record(Destroyed&& entry);
    // In the order of the first change; an element's record is found
    // through its record index.
    std::vector<Record> records;
    // The element's record here, if the index names it.
    Record* recordAt(std::uint32_t index, ModelElement::Impl const* element) noexcept {
        return index < records.size() && records[index].element == element ? &records[index] : nullptr;
    }
    // Drops the records, handing each element its outer record again.
    void dropRecords() noexcept;
    // Drops the records, then lets go of the destroyed elements, which
    // may be freed: an element outlives its records.
    void clear() noexcept;
};

inline bool Model::Impl::isNewIn(Level const& level, ModelElement::Impl const* element) const noexcept {
    return element->m_orderSlot >= level.orderMark;
}

}  // namespace kf::zero
