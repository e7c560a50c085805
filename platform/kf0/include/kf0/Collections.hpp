#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <boost/uuid/uuid.hpp>

#include <kf0/Meta.hpp>
#include <kf0/Value.hpp>

namespace kf::zero {

// A collection owned by one element's property. The owner is not counted and
// is null in change-tracking snapshots.
class AbstractOwnedCollection {
public:
    // One change of the collection: opened, `modifying`, the change, `commit`.
    // Destroyed without commit, it reports that it ended uncommitted and
    // undoes nothing. Operations nest.
    class Operation {
    public:
        explicit Operation(AbstractOwnedCollection const& collection) : m_collection(collection) {
            m_collection.notify(ModelEvent::OperationBegun);
        }
        ~Operation() {
            if (!m_committed) {
                endUncommitted();
            }
        }
        Operation(Operation const&) = delete;
        Operation& operator=(Operation const&) = delete;

        void commit() {
            m_collection.notify(ModelEvent::OperationCommitted);
            m_committed = true;
        }

    private:
        void endUncommitted() noexcept;
        AbstractOwnedCollection const& m_collection;
        bool m_committed = false;
    };

    AbstractOwnedCollection(ModelElement::Impl* owner, meta::Property property)
        : owner(owner), collectionProperty(std::move(property)) {}
    AbstractOwnedCollection(AbstractOwnedCollection const&) = delete;
    AbstractOwnedCollection& operator=(AbstractOwnedCollection const&) = delete;
    virtual ~AbstractOwnedCollection();

    virtual meta::Type getCollectionType() const = 0;
    virtual bool empty() const = 0;
    virtual void copyContents(AbstractOwnedCollection const& other) = 0;

    ModelElement::Impl* getOwner() const noexcept { return owner; }
    meta::Property const& getCollectionProperty() const noexcept { return collectionProperty; }

    // Announces a change to the owner's model, whose change tracking then
    // records the property; without an owner nobody is told.
    void modifying() const { announce(false); }

    // As modifying, before the collection lets go of all it holds: where no
    // listener could see the contents go early, change tracking may take
    // them instead of copying them.
    void emptying() const { announce(true); }

protected:
    void notify(ModelEvent::Kind kind) const {
        if (owner) {
            if (Model::Impl* model = owner->getModelImpl(); model && model->hasListeners()) {
                deliver(*model, kind);
            }
        }
    }
    void deliver(Model::Impl& model, ModelEvent::Kind kind) const;
    void announce(bool emptying) const {
        if (owner) {
            if (Model::Impl* model = owner->getModelImpl(); model && model->isSeen()) {
                changing(*model, emptying);
            }
        }
    }
    void changing(Model::Impl& model, bool emptying) const;

    ModelElement::Impl* owner;
    meta::Property collectionProperty;
};

class GenericCollectionInterface;

// A collection of element references.
class ReferenceCollection : public AbstractOwnedCollection {
public:
    ReferenceCollection(ModelElement::Impl* owner, meta::Property property, meta::Property::Impl* opposite)
        : AbstractOwnedCollection(owner, std::move(property)), oppositeProperty(opposite) {}
    ~ReferenceCollection() override;

    void copyContents(AbstractOwnedCollection const& other) override;
    virtual void genericAdd(ModelElement const& element);
    virtual void genericRemove(ModelElement const& element);
    virtual std::vector<ModelElement> getAllValues() const = 0;
    virtual std::vector<ModelElement> getAllValuesAndProxies() const;
    virtual GenericCollectionInterface* getGenericInterface() const { return genericInterface; }
    virtual void replaceProxy(ModelElement const& element, unsigned long index) = 0;
    virtual void resolveAll() = 0;
    virtual void resolveLocal() = 0;
    virtual void basicAdd(ModelElement const& element) = 0;
    virtual void basicAddWithProxy(ModelElement const& element);
    virtual void basicRemove(ModelElement const& element) = 0;
    virtual void basicClear() = 0;
    virtual void basicCopyValues(ReferenceCollection const& other) = 0;
    // As basicCopyValues, from a collection that is emptied next: a sequence
    // moves the content, and leaves the other empty.
    virtual void basicTakeValues(ReferenceCollection& other) { basicCopyValues(other); }
    virtual bool basicContainsProxyTo(ModelElement const& element) = 0;
    // Makes room, where the collection can, for this many more elements, so
    // that adding them allocates nothing; the base makes none.
    virtual void basicReserve(std::size_t more);

    // Returns when the owner may reference the element: the owner is alive
    // (else InvalidValue), the element lives in the owner's model (else
    // CannotCreateCrossModelAssociation) and a containment would not make
    // the owner contain itself (else InvalidValue).
    void checkCompatibleModel(ModelElement const& element) const {
        if (owner && element.getImpl()) {
            owner->checkChangeable();
            owner->checkCompatibleModel(element, collectionProperty);
        }
    }
    // Whether the property contains its elements.
    bool isComposite() const noexcept;
    // The element a proxy stands for, as the model resolves it: maybe the
    // proxy itself, dead, or of another class.
    ModelElement resolveProxy(ModelElement const& proxy) const;
    // The present resolution, without resolving; never empty.
    ModelElement peekResolveProxy(ModelElement const& proxy) const;

    meta::Property::Impl* getOppositeProperty() const noexcept { return oppositeProperty; }

protected:
    meta::Property::Impl* oppositeProperty;
    GenericCollectionInterface* genericInterface = nullptr;  // owned
};

// The type-erased face of a collection.
class GenericCollectionInterface {
public:
    virtual ~GenericCollectionInterface();
    virtual unsigned long genericSize() const = 0;
    virtual void genericAdd(ModelElement const& element) = 0;
    // Default: the index is ignored.
    virtual void genericEnsureAt(ModelElement const& element, unsigned long index);
    virtual void genericRemove(ModelElement const& element) = 0;
    virtual void genericClear() = 0;
    virtual void genericBasicClear() = 0;
    virtual bool genericContains(ModelElement const& element) const = 0;
    virtual bool isSequenceInterface() const { return false; }
    virtual bool isMapInterface() const { return false; }
    virtual bool isMultimapInterface() const { return false; }
};

class GenericSequenceInterface : public GenericCollectionInterface {
public:
    bool isSequenceInterface() const override { return true; }
    virtual ModelElement genericAt(unsigned long index) = 0;
    virtual void genericInsert(ModelElement const& element, unsigned long index) = 0;
    virtual void genericReplace(ModelElement const& element, unsigned long index) = 0;
    virtual void genericRemoveAt(unsigned long index) = 0;
    // The index, or -1.
    virtual std::int32_t genericIndexOf(ModelElement const& element) const = 0;
};

// The reflective face of a keyed collection.
class GenericMapInterface : public GenericCollectionInterface {
public:
    bool isMapInterface() const override { return true; }
    // The element under the key, or an empty handle.
    virtual ModelElement genericGet(Value const& key) const = 0;
    // The type of the keys.
    virtual meta::Type getQualifierType() const = 0;
    // One value per key, in key order.
    virtual std::vector<Value> genericKeys() const = 0;
};

class GenericPrimitiveInterface {
public:
    virtual ~GenericPrimitiveInterface();
};

// The positional face of a collection of values.
class GenericPrimitiveSequenceInterface : public GenericPrimitiveInterface {
public:
    virtual Value genericAt(std::size_t index) = 0;
    virtual void genericInsert(Value const& value, std::size_t index) = 0;
    virtual void genericReplace(Value const& value, std::size_t index) = 0;
    virtual void genericRemoveAt(std::size_t index) = 0;
    // The index, or -1.
    virtual std::int32_t genericIndexOf(Value const& value) const = 0;
};

// A collection of values of a primitive, enumeration or data type.
class AbstractPrimitiveCollection : public AbstractOwnedCollection {
public:
    // Kinds: 0 a set, 1 a sequence, 2 an associative collection.
    enum Kind : std::int32_t { SetKind = 0, SequenceKind = 1, AssociativeKind = 2 };

    using AbstractOwnedCollection::AbstractOwnedCollection;

    virtual void clear() = 0;
    virtual unsigned long size() const = 0;
    virtual std::vector<Value> getAllValues() const = 0;
    virtual void genericAdd(Value const& value) = 0;
    virtual void genericRemove(Value const& value) = 0;
    // Default: none.
    virtual GenericPrimitiveInterface* getGenericInterface() const { return nullptr; }
    virtual std::int32_t getKind() const = 0;
};

// A counting Bloom filter over element UUIDs whose counters saturate: a
// saturated counter is never decremented again, so the filter never forgets
// an element that may still be present.
class SaturatedBloomFilter {
public:
    explicit SaturatedBloomFilter(std::size_t counters = 1024);

    void add(boost::uuids::uuid const& id);
    void remove(boost::uuids::uuid const& id);
    // False only when the UUID was never added or has been removed as often.
    bool contains(boost::uuids::uuid const& id) const;
    // Forgets every UUID, saturated or not.
    void clear() noexcept { std::fill(m_counters.begin(), m_counters.end(), std::uint8_t{0}); }

private:
    static constexpr int probes = 3;
    std::size_t slot(boost::uuids::uuid const& id, int probe) const noexcept;
    std::vector<std::uint8_t> m_counters;
};

// A value that refers to a collection without copying it: a managed
// container value (kind 2 when ordered, else 3) whose payload the value does
// not own.
Value makeCollectionValue(meta::Property const& property, AbstractOwnedCollection const& collection);

// The collection that a value made by makeCollectionValue refers to, or null.
AbstractOwnedCollection* collectionOf(Value const& value) noexcept;

}  // namespace kf::zero
