#include <kf0/Element.hpp>

#include <algorithm>
#include <utility>

#include <boost/uuid/uuid_io.hpp>

#include <kf0/Collections.hpp>
#include <kf0/Errors.hpp>
#include <kf0/Meta.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/Value.hpp>
#include <kf0/Query.hpp>

#include "Internal.hpp"
#include "TransactionLevel.hpp"

namespace kf::zero {

// --- Transactions and freezing -----------------------------------------------

Transaction::Transaction(Model::Impl* model, bool holds) noexcept : m_model(model), m_open(true), m_holds(holds) {
    if (m_holds) {
        m_model->acquire();
    }
}

// A commit that fails (the room it needs, or a listener's refusal of its
// report) leaves the transaction open, as it was: it is abandoned when the
// handle ends. An abandon is reported once done; a listener's failure of
// that report reaches the caller.
void Transaction::end(bool committed) {
    struct Release {
        Transaction& transaction;
        ~Release() {
            if (transaction.m_holds) {
                transaction.m_holds = false;
                transaction.m_model->release();
            }
        }
    };
    if (committed) {
        m_model->commitTransaction();
        m_open = false;
        Release release{*this};
    } else {
        m_open = false;
        Release release{*this};
        m_model->abandonTransaction();
    }
}

Transaction::~Transaction() {
    if (m_open) {
        try {
            end(false);
        } catch (...) {
            // A listener refused the report; the transaction is abandoned all the same.
        }
    } else if (m_holds) {
        m_model->release();
    }
}

void Transaction::commit(boost::optional<Value> const& /*value*/) {
    if (m_open) {
        end(true);
    }
}

Model::Thawer Model::Freezer::thaw() noexcept {
    ++m_thaws;
    m_model->m_links.fetch_add(1, std::memory_order_relaxed);
    return Thawer(m_model);
}

Model::Thawer::~Thawer() {
    if (m_model) {
        --m_model->m_freezer.m_thaws;
        m_model->dropLink();
    }
}

// The level is the innermost one: its records head their elements' chains.
void Model::Impl::Level::dropRecords() noexcept {
    for (Record& record : records) {
        record.element->m_recordIndex = record.outer;
    }
    records.clear();
}

void Model::Impl::Level::clear() noexcept {
    dropRecords();
    destroyed.clear();
    containers.clear();
}

void Model::Impl::Level::record(Destroyed&& entry) {
    if (entry.container && (containers.empty() || containers.back().getImpl() != entry.container)) {
        containers.emplace_back(entry.container);
    }
    destroyed.push_back(std::move(entry));
}

Transaction Model::Impl::beginTransaction(bool /*flag*/) {
    if (m_levels.size() <= static_cast<std::size_t>(m_transactionDepth)) {
        m_levels.emplace_back();
    }
    m_levels[static_cast<std::size_t>(m_transactionDepth)].orderMark = m_order.size();
    ++m_transactionDepth;
    ModelEvent event{ModelEvent::TransactionBegun};
    event.index = static_cast<std::uint32_t>(m_transactionDepth);
    try {
        notify(event);
    } catch (...) {
        --m_transactionDepth;
        throw;
    }
    return Transaction(this, m_transactionDepth == 1);
}

// The report goes out while the transaction is still open, so that a
// listener may refuse it like any step; the room the commit needs is made
// before, and nothing fails after it.
void Model::Impl::commitTransaction() {
    if (m_transactionDepth == 0) {
        return;
    }
    ModelEvent event{ModelEvent::TransactionCommitted};
    event.index = static_cast<std::uint32_t>(m_transactionDepth);
    Level& level = m_levels[static_cast<std::size_t>(m_transactionDepth - 1)];
    if (!m_alive) {
        level.clear();
        --m_transactionDepth;
        notify(event);
        return;
    }
    if (m_transactionDepth > 1) {
        Level& outer = m_levels[static_cast<std::size_t>(m_transactionDepth - 2)];
        outer.destroyed.reserve(outer.destroyed.size() + level.destroyed.size());
        outer.containers.reserve(outer.containers.size() + level.destroyed.size());
        notify(event);
        commitNested();
        return;
    }
    ChangeSet changes;
    changes.entries.reserve(level.records.size());
    collectChanges(level, changes);
    event.changes = &changes;
    try {
        notify(event);
    } catch (...) {
        // Refused: the snapshots go back to their records.
        auto entry = changes.entries.begin();
        for (Level::Record& record : level.records) {
            if (entry != changes.entries.end() && entry->storage.get() == record.storage) {
                record.owned = std::move(entry->storage);
                ++entry;
            }
        }
        throw;
    }
    --m_transactionDepth;
    level.clear();  // destroyed elements may be freed now
    compactOrder();
}

void Model::Impl::abandonTransaction() {
    if (m_transactionDepth == 0) {
        return;
    }
    ModelEvent event{ModelEvent::TransactionAbandoned};
    event.index = static_cast<std::uint32_t>(m_transactionDepth);
    Level& level = m_levels[static_cast<std::size_t>(m_transactionDepth - 1)];
    if (m_alive) {
        abandon(level);
    }
    level.clear();
    --m_transactionDepth;
    if (m_transactionDepth == 0 && m_alive) {
        compactOrder();
    }
    notify(event);
}

// The outer transaction holds every snapshot already (or shares it); it
// revives only the destroyed elements that it did not create. The others
// are let go while at hand, once no record names them. Its room is made.
void Model::Impl::commitNested() noexcept {
    Level& level = m_levels[static_cast<std::size_t>(m_transactionDepth - 1)];
    Level& outer = m_levels[static_cast<std::size_t>(m_transactionDepth - 2)];
    std::vector<Level::Destroyed>& destroyed = level.destroyed;
    level.dropRecords();
    detail::forEachFetchingAhead(
        destroyed.size(), [&](std::size_t i) { return destroyed[i].element.getImpl(); },
        [&](std::size_t i) {
            if (isNewIn(outer, destroyed[i].element.getImpl())) {
                destroyed[i] = Level::Destroyed{};
            } else {
                outer.record(std::move(destroyed[i]));
            }
        });
    level.clear();
    --m_transactionDepth;
}

// What is back at its old value did not change. The outermost level owns all
// its snapshots; those of changes move into the change set, in record order.
// Its room is made.
void Model::Impl::collectChanges(Level& level, ChangeSet& changes) noexcept {
    for (Level::Record& record : level.records) {
        record.owned->revertUnchanged(*record.element);
        if (record.owned->changed().any() || record.owned->hasOldContainer()) {
            changes.entries.push_back({ModelElement(record.element), std::move(record.owned)});
        }
    }
}

// Newest first: the elements created in the transaction let go of what they
// hold and die; the destroyed ones live again in their places; the changed
// ones get their old state back. Listeners cannot stop it, and it allocates
// nothing: the created elements are walked in their slots, the revived ones
// go back into the index's present capacity and the old values move back
// out of their snapshots.
void Model::Impl::abandon(Level& level) noexcept {
    QuietScope quiet(*this);
    flushRemoved();  // the destroyed elements may come back
    m_restoring = true;
    std::size_t const created = m_order.size();
    for (std::size_t slot = created; slot > level.orderMark; --slot) {
        if (ModelElement::Impl* element = m_order[slot - 1]) {
            quiet.run([&] { element->basicDisassociateAll(); });
        }
    }
    for (std::size_t slot = created; slot > level.orderMark; --slot) {
        if (ModelElement::Impl* element = m_order[slot - 1]) {
            ModelElement const hold(element);
            quiet.run([&] { element->destroyRecursively(false, false, false); });
        }
    }
    flushRemoved();  // the created ones
    for (auto it = level.destroyed.rbegin(); it != level.destroyed.rend(); ++it) {
        ModelElement::Impl* element = it->element.getImpl();
        if (isNewIn(level, element) || element->m_alive) {
            continue;
        }
        m_index.restore(element);
        m_order[element->m_orderSlot] = element;
        --m_orderHoles;
        element->addRef();
        element->m_alive = true;
        element->m_lifecycle = ElementImpl::Live;
        element->m_container = it->container;
        element->m_feature = it->feature;
    }
    // One pass: each element gets its old state and its outer record back.
    // A snapshot that this level owns goes; one that it shares with outer
    // levels records nothing afterwards, for the element is now as it was
    // when they recorded it. The records of some way ahead are fetched
    // meanwhile.
    constexpr std::size_t ahead = 8;
    std::vector<Level::Record>& records = level.records;
    for (std::size_t i = records.size(); i-- > 0;) {
        if (i >= ahead) {
            __builtin_prefetch(records[i - ahead].element, 1);
            __builtin_prefetch(records[i - ahead].storage);
        }
        Level::Record& record = records[i];
        ModelElement::Impl* element = record.element;
        ModelElement::Impl::Storage& storage = *record.storage;
        quiet.run([&] { element->takeStateFromStorage(storage); });
        if (storage.hasOldContainer()) {
            element->m_container = storage.getOldContainer();
            element->m_feature = storage.getOldFeature();
        }
        element->m_recordIndex = record.outer;
        if (record.owned) {
            record.owned.reset();
        } else {
            storage.forget();
        }
    }
    records.clear();
    // The slots of the new elements are free again.
    while (m_order.size() > level.orderMark && !m_order.back()) {
        m_order.pop_back();
        --m_orderHoles;
    }
    m_restoring = false;
}

// What the inner transaction has recorded, the outer ones have too, so the
// walk goes outward and stops there. An element first changed in several
// transactions at once gets one snapshot, shared by them, which the walk
// records once and passes. Each snapshot is recorded once the walk has seen
// whether another one further out records the change too.
template <class Recorded, class Record>
void Model::Impl::trackIn(ModelElement::Impl* element, Recorded recorded, Record record) {
    std::uint32_t* link = &element->m_recordIndex;  // the next outer record
    ModelElement::Impl::Storage* pending = nullptr;  // the snapshot to record next
    bool recordedOne = false;
    auto recordPending = [&](bool outermost) {
        if (pending) {
            record(*std::exchange(pending, nullptr), !recordedOne && outermost);
            recordedOne = true;
        }
    };
    for (std::size_t k = static_cast<std::size_t>(m_transactionDepth); k-- > 0;) {
        if (isNewIn(m_levels[k], element)) {
            break;
        }
        if (Level::Record* existing = m_levels[k].recordAt(*link, element)) {
            if (existing->storage != pending) {
                if (recorded(*existing->storage)) {
                    break;
                }
                recordPending(false);
                pending = existing->storage;
            }
            link = &existing->outer;
            continue;
        }
        recordPending(false);
        // Levels k down to `first` have no record of the element yet.
        std::size_t first = k;
        while (first > 0 && !isNewIn(m_levels[first - 1], element) && !m_levels[first - 1].recordAt(*link, element)) {
            --first;
        }
        for (std::size_t j = first; j <= k; ++j) {
            std::vector<Level::Record>& records = m_levels[j].records;
            if (records.size() == records.capacity()) {
                records.reserve(std::max<std::size_t>(16, records.capacity() * 2));
            }
        }
        std::unique_ptr<ModelElement::Impl::Storage> made = element->createStorage();
        ModelElement::Impl::Storage* storage = made.get();
        bool const done = recorded(*storage);
        // Placing the records throws nothing. A snapshot whose recording
        // fails later stays empty, and so records nothing.
        std::uint32_t outer = *link;
        for (std::size_t j = first; j <= k; ++j) {
            std::vector<Level::Record>& records = m_levels[j].records;
            records.push_back({element, j == first ? std::move(made) : nullptr, storage, outer});
            outer = static_cast<std::uint32_t>(records.size() - 1);
        }
        *link = outer;
        if (done) {
            return;
        }
        pending = storage;
        link = &m_levels[first].records.back().outer;
        k = first;
    }
    recordPending(true);
}

void Model::Impl::track(ModelElement::Impl* element, std::uint32_t index, bool take) {
    if (!isTracking() || index == 0 || element->m_model != this || element->m_lifecycle == ElementImpl::Destroyed) {
        return;
    }
    trackIn(
        element,
        [index](ModelElement::Impl::Storage& storage) {
            return index >= storage.changed().size() || storage.changed()[index];
        },
        [element, index, take](ModelElement::Impl::Storage& storage, bool sole) {
            if (take && sole) {
                element->takeValue(storage, index);
            } else {
                element->copyValue(storage, index);
            }
            storage.changed().set(index);
        });
}

void Model::Impl::trackContainer(ModelElement::Impl* element) {
    if (!isTracking() || element->m_model != this || element->m_lifecycle == ElementImpl::Destroyed) {
        return;
    }
    trackIn(
        element, [](ModelElement::Impl::Storage& storage) { return storage.hasOldContainer(); },
        [element](ModelElement::Impl::Storage& storage, bool /*sole*/) {
            storage.setOldContainer(element->m_container, element->containmentFeature());
        });
}

void Model::Impl::recordDestroyed(ModelElement::Impl* element) {
    if (!isTracking()) {
        return;
    }
    Level& level = m_levels[static_cast<std::size_t>(m_transactionDepth - 1)];
    if (!isNewIn(level, element)) {
        level.record({ModelElement(element), element->m_container, element->m_feature});
    }
}

}  // namespace kf::zero
