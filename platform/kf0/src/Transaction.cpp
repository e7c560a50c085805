#include <kf0/Element.hpp>

#include <boost/uuid/uuid_io.hpp>

#include <kf0/Collections.hpp>
#include <kf0/Errors.hpp>
#include <kf0/Meta.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/Value.hpp>
#include <kf0/Query.hpp>

#include "Internal.hpp"

namespace kf::zero {

// --- Transactions and freezing -----------------------------------------------

Transaction::Transaction(Model::Impl* model, bool holds) noexcept : m_model(model), m_open(true), m_holds(holds) {
    if (m_holds) {
        m_model->acquire();
    }
}

void Transaction::end(bool committed) {
    struct Release {
        Transaction& transaction;
        ~Release() {
            if (transaction.m_holds) {
                transaction.m_holds = false;
                transaction.m_model->release();
            }
        }
    } release{*this};
    m_open = false;
    m_model->endTransaction(committed);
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

void Model::Impl::Level::clear() noexcept {
    destroyed.clear();
    changed.clear();
    snapshots.clear();
    lastChanged = nullptr;
    lastStorage = nullptr;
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

void Model::Impl::endTransaction(bool committed) {
    if (m_transactionDepth == 0) {
        return;
    }
    ModelEvent event{committed ? ModelEvent::TransactionCommitted : ModelEvent::TransactionAbandoned};
    event.index = static_cast<std::uint32_t>(m_transactionDepth);
    Level& level = m_levels[static_cast<std::size_t>(m_transactionDepth - 1)];
    ChangeSet changes;
    if (!m_alive) {
        level.clear();
        --m_transactionDepth;
    } else if (!committed) {
        abandon(level);
        level.clear();
        --m_transactionDepth;
    } else if (m_transactionDepth > 1) {
        commitNested();
    } else {
        commitOutermost(event, changes);
    }
    if (m_transactionDepth == 0 && m_alive) {
        compactOrder();
    }
    notify(event);
}

void Model::Impl::commitNested() {
    Level& level = m_levels[static_cast<std::size_t>(m_transactionDepth - 1)];
    Level& outer = m_levels[static_cast<std::size_t>(m_transactionDepth - 2)];
    // The outer transaction holds every snapshot already; it revives only
    // the destroyed elements that it did not create.
    for (Level::Destroyed& entry : level.destroyed) {
        if (!isNewIn(outer, entry.element.getImpl())) {
            outer.destroyed.push_back(std::move(entry));
        }
    }
    level.clear();
    --m_transactionDepth;
}

void Model::Impl::commitOutermost(ModelEvent& event, ChangeSet& changes) {
    Level& level = m_levels.front();
    // What is back at its old value did not change.
    for (ModelElement const& element : level.changed) {
        std::unique_ptr<ModelElement::Impl::Storage> storage = std::move(level.snapshots[element.getImpl()]);
        storage->revertUnchanged(*element.getImpl());
        if (storage->changed().any() || storage->hasOldContainer()) {
            changes.entries.push_back({element, std::move(storage)});
        }
    }
    event.changes = &changes;
    --m_transactionDepth;
    level.clear();  // destroyed elements may be freed now
}

void Model::Impl::abandon(Level& level) noexcept {
    // Newest first: the elements created in the transaction let go of what
    // they hold and die; the destroyed ones live again in their places; the
    // changed ones get their old state back. Listeners cannot stop it.
    QuietScope quiet(*this);
    m_restoring = true;
    std::vector<ModelElement> created;
    for (std::size_t slot = m_order.size(); slot > level.orderMark; --slot) {
        if (ModelElement::Impl* element = m_order[slot - 1]) {
            quiet.run([&] { created.emplace_back(element); });
        }
    }
    for (ModelElement const& element : created) {
        quiet.run([&] { element.getImpl()->basicDisassociateAll(); });
    }
    for (ModelElement const& element : created) {
        quiet.run([&] { element.getImpl()->destroyRecursively(false, false, false); });
    }
    for (auto it = level.destroyed.rbegin(); it != level.destroyed.rend(); ++it) {
        ModelElement::Impl* element = it->element.getImpl();
        if (isNewIn(level, element) || element->m_alive) {
            continue;
        }
        m_index.insert(element);
        m_order[element->m_orderSlot] = element;
        --m_orderHoles;
        element->addRef();
        element->m_alive = true;
        element->m_lifecycle = ElementImpl::Live;
        element->m_container = it->container.getImpl();
        element->m_feature = it->feature;
    }
    for (auto it = level.changed.rbegin(); it != level.changed.rend(); ++it) {
        ModelElement::Impl* element = it->getImpl();
        ModelElement::Impl::Storage const& storage = *level.snapshots[element];
        quiet.run([&] { element->copyStateFromStorage(storage); });
        if (storage.hasOldContainer()) {
            element->m_container = storage.getOldContainer();
            element->m_feature = storage.getOldFeature();
        }
    }
    // The slots of the new elements are free again.
    while (m_order.size() > level.orderMark && !m_order.back()) {
        m_order.pop_back();
        --m_orderHoles;
    }
    m_restoring = false;
}

ModelElement::Impl::Storage& Model::Impl::storageOf(Level& level, ModelElement::Impl* element) {
    if (element == level.lastChanged) {
        return *level.lastStorage;
    }
    auto [entry, first] = level.snapshots.try_emplace(element);
    if (first) {
        try {
            entry->second = element->createStorage();
            level.changed.emplace_back(element);
        } catch (...) {
            level.snapshots.erase(entry);
            throw;
        }
    }
    level.lastChanged = element;
    level.lastStorage = entry->second.get();
    return *entry->second;
}

// A change is recorded in every open transaction that has not recorded it
// and did not create the element. What the inner one has recorded, the outer
// ones have too, so the walk goes outward and stops there.
void Model::Impl::track(ModelElement::Impl* element, std::uint32_t index) {
    if (!isTracking() || index == 0 || element->m_model != this || element->m_lifecycle == ElementImpl::Destroyed) {
        return;
    }
    for (std::size_t k = static_cast<std::size_t>(m_transactionDepth); k-- > 0;) {
        Level& level = m_levels[k];
        if (isNewIn(level, element)) {
            return;
        }
        ModelElement::Impl::Storage& storage = storageOf(level, element);
        if (index >= storage.changed().size() || storage.changed()[index]) {
            return;
        }
        element->copyValue(storage, index);
        storage.changed().set(index);
    }
}

void Model::Impl::trackContainer(ModelElement::Impl* element) {
    if (!isTracking() || element->m_model != this || element->m_lifecycle == ElementImpl::Destroyed) {
        return;
    }
    for (std::size_t k = static_cast<std::size_t>(m_transactionDepth); k-- > 0;) {
        Level& level = m_levels[k];
        if (isNewIn(level, element)) {
            return;
        }
        ModelElement::Impl::Storage& storage = storageOf(level, element);
        if (storage.hasOldContainer()) {
            return;
        }
        storage.setOldContainer(element->m_container, element->containmentFeature());
    }
}

void Model::Impl::recordDestroyed(ModelElement::Impl* element) {
    if (!isTracking()) {
        return;
    }
    Level& level = m_levels[static_cast<std::size_t>(m_transactionDepth - 1)];
    if (!isNewIn(level, element)) {
        level.destroyed.push_back({ModelElement(element), ModelElement(element->m_container), element->m_feature});
    }
}

}  // namespace kf::zero
