#pragma once

// The counted base of elements and models, the element and model handles, and
// the element implementation; <kf0/Element.hpp> completes them.

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>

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

    // The model this element belongs to (null once the model has ended);
    // defined with the model implementation (Model.hpp).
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

// A random version-4 UUID from a per-thread generator.
boost::uuids::uuid randomUuid();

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
