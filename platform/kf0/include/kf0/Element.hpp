#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <boost/dynamic_bitset.hpp>
#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>

#include <kf0/ElementIndex.hpp>
#include <kf0/Hash.hpp>
#include <kf0/Journal.hpp>
#include <kf0/ProxyId.hpp>

namespace kf::zero {

namespace meta {
class Class;
class Operation;
class Property;
}  // namespace meta

class Model;
class ModelElement;
class CollectionPrivateTag;
class DataSource;
class AbstractOwnedCollection;
class ReferenceCollection;
class Value;

// Intrusively counted base of elements and models: reference count, alive
// flag, model link and identity.
class ElementImpl {
public:
    // Marks a count whose object is being destroyed; releases seen during
    // destruction leave it alone.
    static constexpr long REFCOUNT_DELETING = INT_MIN / 2;

    ElementImpl(ElementImpl const&) = delete;
    ElementImpl& operator=(ElementImpl const&) = delete;
    virtual ~ElementImpl();

    void addRef() noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    virtual void removeRef() noexcept;
    long getRefCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

    bool isAlive() const noexcept { return m_alive; }
    boost::uuids::uuid const& getUuid() const noexcept { return m_uuid; }

protected:
    enum Lifecycle : std::uint8_t { Live, Destroying, Destroyed };

    explicit ElementImpl(boost::uuids::uuid const& uuid) noexcept : m_uuid(uuid) {}
    void markDeleting() noexcept { m_refCount.store(REFCOUNT_DELETING, std::memory_order_relaxed); }
    // Whether the caller's reference is the only one: then nobody is left
    // who could count up meanwhile, and the last release needs no count down.
    bool isSoleHolder() const noexcept { return m_refCount.load(std::memory_order_acquire) == 1; }

    // 32 bits, so that a model element stays at 64 bytes.
    std::atomic<std::int32_t> m_refCount{0};
    bool m_alive = true;
    Lifecycle m_lifecycle = Live;
    boost::uuids::uuid m_uuid;
};

// Counted handle to an element implementation; identity is the
// implementation's address.
class ModelElement {
public:
    class Impl;
    class Constrainables;
    class Builder;

    ModelElement() noexcept = default;
    explicit ModelElement(Impl* impl) noexcept;
    ModelElement(ModelElement const& other) noexcept;
    ModelElement(ModelElement&& other) noexcept : m_impl(other.m_impl) { other.m_impl = nullptr; }
    ModelElement& operator=(ModelElement const& other) noexcept;
    ModelElement& operator=(ModelElement&& other) noexcept;
    ~ModelElement();

    // Raw counting; removeRef leaves the pointer as it is.
    void addRef() const noexcept;
    void removeRef() const noexcept;

    // False for an empty handle or an element that is no longer alive.
    explicit operator bool() const noexcept;

    Impl* getImpl() const noexcept { return m_impl; }
    void reset() noexcept;

    // The root class of every element class.
    static meta::Class const& metaClass();

    using CollectionPrivateTag = kf::zero::CollectionPrivateTag;

    friend bool operator==(ModelElement const& a, ModelElement const& b) noexcept { return a.m_impl == b.m_impl; }

protected:
    Impl* m_impl = nullptr;
};

// A model: owns its elements, indexes them by UUID and keeps their creation
// order. Its alive flag is the one that element handles read.
class Model {
public:
    class Impl;
    class Freezer;
    class Thawer;

    Model() noexcept = default;
    explicit Model(Impl* impl) noexcept;
    Model(Model const& other) noexcept;
    Model(Model&& other) noexcept : m_impl(other.m_impl) { other.m_impl = nullptr; }
    Model& operator=(Model const& other) noexcept;
    Model& operator=(Model&& other) noexcept;
    ~Model();

    // A new, empty, alive model (a nil id is replaced by a random one).
    static Model create(boost::uuids::uuid const& id = {});

    // True when the handle holds a model that is alive.
    explicit operator bool() const noexcept;
    Impl* getImpl() const noexcept { return m_impl; }

    friend bool operator==(Model const& a, Model const& b) noexcept { return a.m_impl == b.m_impl; }

private:
    Impl* m_impl = nullptr;
};

// The tag that only element implementations can supply, with which they
// construct the collections of their properties.
class CollectionPrivateTag {
private:
    CollectionPrivateTag() = default;
    friend class ModelElement::Impl;
};

class ModelElement::Impl : public ElementImpl {
public:
    // How a reflective access may treat proxies.
    enum class ReflectionPrivateTag { PUBLIC_ACCESS, IN_MEMORY_ONLY, NO_PROXY_RESOLVE };

    // The index passed when a containment has no position.
    static constexpr std::uint32_t NO_INDEX = 0xffffffffu;

    class Changes;
    class Storage;

    // Called with the element and each of its collections when the element
    // is invalidated; may be null.
    using Callback = void (*)(Impl* element, AbstractOwnedCollection* collection);
    static Callback m_callback;

    ~Impl() override;

    virtual Model getModel() const;
    virtual meta::Class const& getMetaClass() const;

    // Destroys the element: its contained children with it, and, unless
    // `leaveContainer` is false, its entry in its container. A destruction
    // runs in a transaction of its own by the model's rule (wrapsChange):
    // one that a transaction records stops at the first failure of a step
    // (a listener's or an allocation's), which is reported and abandons the
    // transaction; one that nobody sees cannot fail. Destroying an element
    // that is being destroyed, or is dead, does nothing.
    void destroy();
    void destroyRecursively(bool flag, bool leaveContainer, bool keepProxies);

    // Marks the element as no longer alive.
    virtual void invalidate();

    // Drops every reference the element holds to other elements, without
    // bookkeeping; the model calls it on each element when it ends.
    virtual void basicDisassociateAll();
    // Takes the element out of the far ends of its references; called while
    // it is destroyed. The base holds no reference.
    virtual void disassociateIncoming();
    // Lets go of the element's references when its model ends: with `flag`,
    // a far end in another model first gets a proxy of this element in its
    // place, whose id is computed once into `id`. The base holds none.
    virtual void convertReferencesToProxies(bool flag, boost::optional<ProxyId>& id);
    // A proxy of this element, standing for it under the id, made in the
    // target model by the class's registered builder.
    virtual ModelElement convertToProxy(Model const& target, ProxyId const& id) const;
    // Calls one of the class's operations through its registered invoker;
    // an operation without one raises NoSuchOperation.
    virtual boost::optional<Value> invoke(meta::Operation const& operation, std::vector<Value> const& arguments);
    // The element's identity as text: its UUID.
    virtual std::u16string identifier() const;

    // Change tracking: the snapshot of the element's properties, filled one
    // property at a time and restored as a whole.
    virtual std::unique_ptr<Changes> createChanges() const;
    virtual std::unique_ptr<Storage> createStorage() const;
    virtual void copyValue(Storage& storage, std::uint32_t index) const;
    // As copyValue, but the value may move into the storage instead: the
    // element lets go of it next. The base copies.
    virtual void takeValue(Storage& storage, std::uint32_t index);
    virtual void copyStateFromStorage(Storage const& storage);
    // As copyStateFromStorage, but the values may move out of the storage,
    // which holds nothing of use afterwards; the restore of an abandoned
    // transaction, which must not fail. The base copies.
    virtual void takeStateFromStorage(Storage& storage);
    // The property with this 1-based index, or an empty handle.
    virtual meta::Property getPropertyByIndex(std::uint32_t index) const;

    // Returns when the child may be held by this element through the
    // property: it lives in this element's model, raising
    // CannotCreateCrossModelAssociation otherwise, and, for a containment,
    // it is not this element or one of its containers (InvalidValue).
    void checkCompatibleModel(ModelElement const& child, meta::Property const& property) const;
    // Raises InvalidValue when the element would contain itself by holding
    // the child.
    void checkContainable(ModelElement::Impl const* child) const;
    // Raises InvalidValue when the element is dead: a dead element is not
    // changed.
    void checkChangeable() const;
    [[noreturn]] static void refuseChange();

    // The model this element belongs to (null once the model has ended).
    Model::Impl* getModelImpl() const noexcept;

    // Reflection; the base knows no property (no value, nothing set).
    virtual bool hasPropertyValue(meta::Property const& property, ReflectionPrivateTag tag) const;
    virtual Value getPropertyValue(meta::Property const& property, ReflectionPrivateTag tag) const;
    virtual void setPropertyValue(meta::Property const& property, Value const& value, ReflectionPrivateTag tag);

    // The far end of an association: the base does nothing.
    virtual void inverseAdd(ModelElement const& owner, meta::Property const& property);
    virtual void inverseRemove(ModelElement const& owner, meta::Property const& property);
    virtual bool inverseContainsProxyTo(ModelElement const& owner, meta::Property const& property) const;

    // Proxies: an element that stands for one that is not loaded.
    bool isProxy() const noexcept { return m_proxy; }
    boost::optional<ProxyId> getProxyId() const;
    void makeProxy(ProxyId id);
    // The id under which a proxy to this element is known: a proxy's own id;
    // for a loaded element its class's qualified name and its UUID's text,
    // without a model part when `local`, else with the model's UUID text.
    ProxyId getPersistentProxyId(bool local) const;

    // Containment.
    ModelElement::Impl* basicContainer() const noexcept { return m_container; }
    // Whether the container holds the element through the property.
    bool isContainedBy(ModelElement::Impl const* container, meta::Property const& feature) const noexcept;
    ModelElement container() const;
    meta::Property containmentFeature() const;
    void basicSetContainer(ModelElement::Impl* container, meta::Property const& feature, std::uint32_t index);

    // Change notification to the model's listeners and its change tracking.
    void notifyCreated();
    void notifyModifying(std::uint32_t propertyIndex);
    void notifyDestroying();

    // Owner-side plumbing of associations and containment.
    void _inverseAddThis(ModelElement::Impl* element, meta::Property const& opposite, bool flag);
    void _inverseRemoveThis(ModelElement::Impl* element, meta::Property const& opposite);
    // Whether this element stands at the element's end of the association.
    bool _inverseContainsThis(ModelElement::Impl* element, meta::Property const& opposite) const;
    // Makes this element the child's container; a child held elsewhere
    // first leaves its old container, as a change of that container.
    void _setContainedByThis(ModelElement::Impl* element, meta::Property const& property);
    // In the element's collection for the property, a proxy of this element
    // under the id takes this element's place.
    void _convertToProxy(ModelElement::Impl* element, meta::Property const& property, ProxyId const& id);
    static void _basicSetUncontained(ModelElement::Impl* element);

    // Entries to a collection's raw operations.
    static void _basicAdd(ReferenceCollection& collection, ModelElement const& element);
    static void _basicRemove(ReferenceCollection& collection, ModelElement const& element);
    static bool _basicContainsProxyTo(ReferenceCollection const& collection, ModelElement const& element);
    static void _basicClear(ReferenceCollection& collection);
    static void _basicCopyValues(ReferenceCollection& collection, ReferenceCollection const* source);

protected:
    static CollectionPrivateTag collectionTag() noexcept;

    // Destroys what the element contains; the base does nothing.
    virtual void doDestroy(bool flag, bool keepProxies);
    // Hooks around creation and destruction; the base does nothing.
    virtual void aboutToDestroy();
    virtual void didCreate();

    // Registers the element in the model. A nil UUID is replaced by a random
    // version-4 UUID; an empty or dead model, or a UUID that the model already
    // holds, is refused.
    Impl(Model const& model, boost::uuids::uuid const& uuid);
    // The same in the builder's model.
    Impl(Builder const& builder, boost::uuids::uuid const& uuid);

private:
    friend class Model::Impl;
    // The first three fill the base's tail: an element costs 64 bytes here.
    bool m_proxy = false;  // its id is kept by the model
    std::uint32_t m_orderSlot = 0;
    // The place of the element's change record in the innermost open
    // transaction that has one; a transaction records an element once, so
    // the element found at that place tells whether it is this one's.
    std::uint32_t m_recordIndex = 0;
    Model::Impl* m_model = nullptr;
    ModelElement::Impl* m_container = nullptr;
    // The containing property (a meta::Property's implementation; meta
    // elements live as long as the registry), null when uncontained.
    ModelElement::Impl* m_feature = nullptr;
};

// A set of property indexes, bit i for the property with index i. Up to 64
// properties the bits are kept inline, so a record of changes makes no
// allocation of its own for them.
class PropertyBits {
public:
    PropertyBits() = default;
    explicit PropertyBits(std::size_t size) : m_size(size), m_words((size + 63) / 64, 0) {}

    std::size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    bool test(std::size_t i) const noexcept { return (m_words[i / 64] & mask(i)) != 0; }
    bool operator[](std::size_t i) const noexcept { return test(i); }
    bool any() const noexcept {
        return std::any_of(m_words.begin(), m_words.end(), [](std::uint64_t word) { return word != 0; });
    }
    PropertyBits& set(std::size_t i) noexcept {
        m_words[i / 64] |= mask(i);
        return *this;
    }
    PropertyBits& reset(std::size_t i) noexcept {
        m_words[i / 64] &= ~mask(i);
        return *this;
    }
    PropertyBits& reset() noexcept {
        std::fill(m_words.begin(), m_words.end(), 0);
        return *this;
    }

private:
    static std::uint64_t mask(std::size_t i) noexcept { return std::uint64_t{1} << (i % 64); }

    std::size_t m_size = 0;
    boost::container::small_vector<std::uint64_t, 1> m_words;
};

// What changed of one element in a transaction: which properties (bit 0 is
// never set).
class ModelElement::Impl::Changes {
public:
    Changes(boost::uuids::uuid const& uuid, Model model, meta::Class const& cls, std::uint32_t count);
    virtual ~Changes();

    boost::uuids::uuid const& getUuid() const noexcept { return m_uuid; }
    Model const& getModel() const noexcept { return m_model; }
    meta::Class const& getMetaClass() const noexcept { return *m_class; }
    PropertyBits& changed() noexcept { return m_changed; }
    PropertyBits const& changed() const noexcept { return m_changed; }

private:
    boost::uuids::uuid m_uuid;
    Model m_model;
    meta::Class const* m_class;
    PropertyBits m_changed;
};

// The old values of the changed properties of one element.
class ModelElement::Impl::Storage : public Changes {
public:
    using Changes::Changes;
    // Records the container the element had before its first move in the
    // transaction; the base pruning forgets it when the element is back.
    virtual void setOldContainer(ModelElement::Impl* container, meta::Property const& feature);
    virtual void revertUnchanged(ModelElement::Impl const& element);
    // Base: no old value.
    virtual Value getOldValue(meta::Property const& property, ReflectionPrivateTag tag) const;

    bool hasOldContainer() const noexcept { return m_containerRecorded; }
    // Records nothing any more: no changed property, no old container.
    void forget() noexcept;
    ModelElement::Impl* getOldContainer() const noexcept { return m_oldContainer; }
    ModelElement::Impl* getOldFeature() const noexcept { return m_oldFeature; }

private:
    bool m_containerRecorded = false;
    ModelElement::Impl* m_oldContainer = nullptr;
    ModelElement::Impl* m_oldFeature = nullptr;  // a meta::Property's implementation
};

// The elements that one transaction changed, with their old values.
struct ChangeSet {
    struct Entry {
        ModelElement element;
        std::unique_ptr<ModelElement::Impl::Storage> storage;
    };
    std::vector<Entry> entries;
};

// A change of a model. Transactions nest, and end in the reverse order of
// their beginning: committed inner ones join the outer one; destroyed while
// still open, a transaction is abandoned and undoes what changed since it
// began. The outermost one keeps the model alive.
class Transaction {
public:
    Transaction() noexcept = default;
    Transaction(Transaction&& other) noexcept
        : m_model(other.m_model), m_open(other.m_open), m_holds(other.m_holds) {
        other.m_model = nullptr;
        other.m_open = false;
        other.m_holds = false;
    }
    Transaction(Transaction const&) = delete;
    Transaction& operator=(Transaction const&) = delete;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

    // The value is accepted for compatibility and not used. A commit that
    // fails leaves the transaction open, to be abandoned.
    void commit(boost::optional<Value> const& value);
    bool isOpen() const noexcept { return m_open; }

private:
    friend class Model::Impl;
    Transaction(Model::Impl* model, bool holds) noexcept;
    void end(bool committed);

    Model::Impl* m_model = nullptr;
    bool m_open = false;
    bool m_holds = false;  // a reference on the model
};

// Keeps a model thawed while it lives; thawers nest. A thawer keeps the
// model's memory, not the model: it may outlive the model's last handle.
class Model::Thawer {
public:
    Thawer(Thawer&& other) noexcept : m_model(other.m_model) { other.m_model = nullptr; }
    Thawer(Thawer const&) = delete;
    Thawer& operator=(Thawer const&) = delete;
    Thawer& operator=(Thawer&&) = delete;
    ~Thawer();

private:
    friend class Model::Freezer;
    explicit Thawer(Model::Impl* model) noexcept : m_model(model) {}
    Model::Impl* m_model;  // holds a link
};

// A frozen model accepts no new elements unless a thawer lives.
class Model::Freezer {
public:
    explicit Freezer(Model::Impl& model) noexcept : m_model(&model) {}
    Freezer(Freezer const&) = delete;
    Freezer& operator=(Freezer const&) = delete;

    Thawer thaw() noexcept;
    void freeze() noexcept { m_frozen = true; }
    bool isFrozen() const noexcept { return m_frozen && m_thaws == 0; }

private:
    friend class Model::Thawer;
    Model::Impl* m_model;  // the model it is part of
    bool m_frozen = false;
    int m_thaws = 0;
};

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

    // One open transaction. Elements whose creation slot is at or beyond the
    // mark were created inside it; the others that it changes or destroys
    // are recorded, so that abandoning it puts them back.
    struct Level {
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

    bool isNewIn(Level const& level, ModelElement::Impl const* element) const noexcept {
        return element->m_orderSlot >= level.orderMark;
    }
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

// Collects the properties of an element to create and creates it. Bit i of
// the given set marks the property with index i as given (bit 0 never is).
class ModelElement::Builder {
public:
    class Orchestrator;

    Builder(Model const& model, std::size_t bits);
    explicit Builder(std::size_t bits);
    Builder(Builder const&) = delete;
    Builder& operator=(Builder const&) = delete;
    virtual ~Builder();

    void setModel(Model const& model) { m_model = model; }
    Model const& getModel() const noexcept { return m_model; }

    // Creates the element; an empty or dead model is refused with
    // CannotCreateWithoutModel.
    ModelElement create(boost::uuids::uuid const& uuid = {});

    virtual meta::Class const& getMetaClass() const = 0;
    // What a class does not take: refused with NoSuchProperty.
    virtual void setOrAdd(meta::Property const& property, Value const& value);
    virtual void setOrAdd(meta::Property const& property, std::unique_ptr<Builder>& child);
    virtual ModelElement doCreate(bool suppressNotify, boost::uuids::uuid const& uuid) = 0;

    boost::dynamic_bitset<>& getGiven() noexcept { return m_given; }
    boost::dynamic_bitset<> const& getGiven() const noexcept { return m_given; }
    bool isGiven(std::uint32_t index) const noexcept { return index < m_given.size() && m_given[index]; }

    // The creation that the builder belongs to while it is created, or null.
    Orchestrator* getOrchestrator() const noexcept { return m_orchestrator; }

protected:
    // What doCreate answers: nested in a creation, the element already made
    // for this builder, else make's; at top level, make's element in a
    // creation of its own. `make(orchestrator)` makes the element and records
    // it with setCreatedElement.
    template <class Make>
    ModelElement createOnce(Make&& make);

private:
    friend class Orchestrator;
    Model m_model;
    boost::dynamic_bitset<> m_given;
    Orchestrator* m_orchestrator = nullptr;
};

// One creation of a top-level builder and the builders nested in it, inside
// one transaction. Within it a builder yields one element.
class ModelElement::Builder::Orchestrator {
public:
    explicit Orchestrator(Builder& top);
    Orchestrator(Orchestrator const&) = delete;
    Orchestrator& operator=(Orchestrator const&) = delete;
    ~Orchestrator();

    // The element made for the builder in this creation, or an empty handle.
    ModelElement getCreatedElement(Builder const& builder) const;
    void setCreatedElement(Builder const& builder, ModelElement const& element);
    // Nests a child builder; one without a model gets the creation's model,
    // one of another model is refused (CannotCreateCrossModelAssociation).
    void addBuilder(Builder& child);
    void commit();

private:
    Model::Impl* m_model;  // the top builder's: it holds it while the creation runs
    Transaction m_transaction;
    // Most creations make a few elements: kept in place, not on the heap.
    boost::container::small_vector<Builder*, 4> m_builders;
    boost::container::small_vector<std::pair<Builder const*, ModelElement>, 4> m_created;
};

template <class Make>
ModelElement ModelElement::Builder::createOnce(Make&& make) {
    if (Orchestrator* orchestrator = getOrchestrator()) {
        if (ModelElement made = orchestrator->getCreatedElement(*this)) {
            return made;
        }
        return make(*orchestrator);
    }
    Orchestrator orchestrator(*this);
    ModelElement made = make(orchestrator);
    orchestrator.commit();
    return made;
}

// A random version-4 UUID from a per-thread generator.
boost::uuids::uuid randomUuid();

inline Model::Impl* ModelElement::Impl::getModelImpl() const noexcept {
    return m_model && m_model->isAlive() ? m_model : nullptr;
}

inline void ModelElement::Impl::checkChangeable() const {
    if (!m_alive) {
        refuseChange();
    }
}

inline CollectionPrivateTag ModelElement::Impl::collectionTag() noexcept {
    return CollectionPrivateTag();
}

inline ModelElement::ModelElement(Impl* impl) noexcept : m_impl(impl) {
    if (m_impl) {
        m_impl->addRef();
    }
}

inline ModelElement::ModelElement(ModelElement const& other) noexcept : ModelElement(other.m_impl) {}

inline ModelElement& ModelElement::operator=(ModelElement const& other) noexcept {
    if (other.m_impl) {
        other.m_impl->addRef();
    }
    Impl* old = m_impl;
    m_impl = other.m_impl;
    if (old) {
        old->removeRef();
    }
    return *this;
}

inline ModelElement& ModelElement::operator=(ModelElement&& other) noexcept {
    if (this != &other) {
        Impl* old = m_impl;
        m_impl = other.m_impl;
        other.m_impl = nullptr;
        if (old) {
            old->removeRef();
        }
    }
    return *this;
}

inline ModelElement::~ModelElement() {
    if (m_impl) {
        m_impl->removeRef();
    }
}

inline void ModelElement::addRef() const noexcept {
    if (m_impl) {
        m_impl->addRef();
    }
}

inline void ModelElement::removeRef() const noexcept {
    if (m_impl) {
        m_impl->removeRef();
    }
}

inline ModelElement::operator bool() const noexcept {
    return m_impl && m_impl->isAlive();
}

inline void ModelElement::reset() noexcept {
    Impl* old = m_impl;
    m_impl = nullptr;
    if (old) {
        old->removeRef();
    }
}

}  // namespace kf::zero
