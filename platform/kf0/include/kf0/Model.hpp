#pragma once

// The model implementation: its elements, listeners, proxies and open transactions.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <boost/uuid/uuid.hpp>

#include <kf0/ElementImpl.hpp>
#include <kf0/ElementIndex.hpp>
#include <kf0/Journal.hpp>
#include <kf0/ProxyId.hpp>
#include <kf0/Transaction.hpp>

namespace kf::zero {

class Model::Impl : public ElementImpl {
public:
    ~Impl() override;

    // Handle counting: the last handle ends the model. The memory stays
    // while handles or elements still link to it.
    void acquire() noexcept;
    void release() noexcept;
    void removeRef() noexcept override { release(); }

    Freezer& getFreezer() noexcept { return m_freezer; }

    // Opens a transaction; the flag is accepted for compatibility.
    Transaction beginTransaction(bool flag = false);

    // The one rule for whether a change runs in a transaction of its own:
    // when a listener is told of it (a listener may refuse any step), or when
    // a step after its first change could still fail (`prepared` is false:
    // what its steps record cannot all be recorded, nor their room reserved,
    // before that change). A prepared change that no listener sees is only
    // recorded in the transactions already open, if any.
    bool wrapsChange(bool prepared) const noexcept { return m_listenerCount != 0 || !prepared; }
    Transaction beginChange(bool prepared) { return wrapsChange(prepared) ? beginTransaction(false) : Transaction(); }
    // Whether a change can be seen while it runs: a listener is told of it,
    // or an open transaction records it. An unseen change may let go at once
    // of what it replaces.
    bool isSeen() const noexcept { return m_listenerCount != 0 || isTracking(); }
    int getTransactionDepth() const noexcept { return m_transactionDepth; }
    bool isTracking() const noexcept { return m_transactionDepth > 0 && !m_restoring && m_alive; }

    // The live element with this UUID, or an empty handle. The find behaviour
    // is accepted for compatibility; every value searches the loaded elements.
    ModelElement findElement(boost::uuids::uuid const& id, int findBehaviour = 1) const;

    // Live elements in creation order.
    std::vector<ModelElement> getElements() const;
    std::size_t size() const noexcept { return m_index.size() - m_removed.size(); }

    // Kills every element and then the model; listeners are not told.
    void destroy();
    // Destroys every element of the model, the model staying alive, in one
    // transaction: a failure abandons it and leaves every element in place.
    void destroyAllContents();

    DataSource* getDataSource() const noexcept { return m_dataSource.get(); }
    void setDataSource(std::unique_ptr<DataSource> source);

    // The change journal: listeners are not owned and receive every event
    // in the order they were added. A listener may add or remove listeners
    // while it is told; a removed one is told nothing more.
    void addListener(ModelListener* listener);
    void removeListener(ModelListener* listener);
    void notify(ModelEvent const& event) const;
    bool hasListeners() const noexcept { return m_listenerCount != 0; }

    // Proxy resolution within loaded models: a proxy's id is bound to the
    // element it stands for. Resolving an unbound proxy answers the proxy.
    void bindProxy(ProxyId const& id, ModelElement const& element);
    void unbindProxy(ProxyId const& id);
    ModelElement resolveProxy(ModelElement const& owner, ModelElement const& proxy);
    ModelElement peekResolveProxy(ModelElement const& proxy) const;
    // Resolutions under way on this model.
    std::int32_t getProxyResolutionCount() const noexcept { return m_resolving; }

    // Records, unannounced, the property of an element before a raw change
    // in the open transaction, so that abandoning it undoes the change.
    // Before the element lets go of the value, the record may `take` it
    // where one snapshot alone receives it.
    void track(ModelElement::Impl* element, std::uint32_t index, bool take = false);
    // Records, unannounced, the element's container before its first move
    // in the open transactions.
    void trackContainer(ModelElement::Impl* element);

    // Makes room, where it can, for this many more elements to leave in the
    // destruction under way.
    void expectRemovals(std::size_t count) noexcept;

private:
    friend class Model;
    friend class ModelElement::Impl;
    friend class Transaction;
    friend class AbstractOwnedCollection;
    friend class Freezer;
    friend class Thawer;
    explicit Impl(boost::uuids::uuid const& id);

    void add(ModelElement::Impl* element);
    void remove(ModelElement::Impl* element) noexcept;
    // Takes the elements removed during a destruction out of the index and
    // lets go of them.
    void flushRemoved() noexcept;
    void forget(ModelElement::Impl* element) noexcept;
    void dropLink() noexcept;
    void letGo(ModelElement::Impl* element, long& links) noexcept;
    void dropLinks(long count) noexcept;
    void compactOrder() noexcept;

    // One open transaction; laid out inside the framework.
    struct Level;

    bool isNewIn(Level const& level, ModelElement::Impl const* element) const noexcept;
    // End the innermost transaction and report it. A commit that fails
    // raises before it changes anything: the transaction stays open.
    void commitTransaction();
    void abandonTransaction();
    void commitNested() noexcept;
    void collectChanges(Level& level, ChangeSet& changes) noexcept;
    void abandon(Level& level) noexcept;
    // Records a change of the element in every open transaction that did
    // not create it, innermost first, until one has recorded it already
    // (`recorded(storage)`); `record(storage, sole)` records it, `sole` when
    // no other snapshot records it in this walk, from the innermost out.
    template <class Recorded, class Record>
    void trackIn(ModelElement::Impl* element, Recorded recorded, Record record);
    void recordDestroyed(ModelElement::Impl* element);

    // Notifications made while the model destroys or restores elements do
    // not let a listener's exception out: the first one is kept for the
    // outermost quiet scope, which reports or drops it.
    class QuietScope;
    friend class QuietScope;
    void keepFailure() const noexcept;

    std::atomic<long> m_links{1};  // the handles together, and each element
    std::atomic<bool> m_ended{false};  // the last handle went once
    ElementIndex m_index;
    // Removed while a destruction runs, and held until it ends: the index
    // lets go of them in one batch. They stay in the index meanwhile, but
    // are not found.
    std::vector<ElementIndex::Leaving> m_removed;
    std::vector<ModelElement::Impl*> m_order;  // creation order, null where an element left
    std::size_t m_orderHoles = 0;
    std::unique_ptr<DataSource> m_dataSource;
    mutable std::vector<ModelListener*> m_listeners;  // null where one left during a notification
    std::size_t m_listenerCount = 0;
    mutable int m_notifying = 0;
    std::map<ProxyId, ModelElement> m_proxyTable;
    std::unordered_map<ModelElement::Impl const*, ProxyId> m_proxyIds;  // of this model's proxies
    std::int32_t m_resolving = 0;
    Freezer m_freezer{*this};

    int m_transactionDepth = 0;
    bool m_restoring = false;
    std::vector<Level> m_levels;  // grows with the depth and is reused
    int m_quiet = 0;
    mutable std::exception_ptr m_quietFailure;
    int m_destroying = 0;  // destructions under way
};

inline Model::Impl* ModelElement::Impl::getModelImpl() const noexcept {
    return m_model && m_model->isAlive() ? m_model : nullptr;
}

}  // namespace kf::zero
