#pragma once

// The pattern that every model class follows. A class names its properties
// once, as descriptors in field order, and the templates here give it its
// fields, accessors, setters, reflection, containment plumbing, change
// snapshots, builder, handle and query terms. The class's own file adds
// only its hand-written operations.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/none.hpp>
#include <boost/uuid/uuid.hpp>

#include <kf0/Collections.hpp>
#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/Query.hpp>
#include <kf0/Value.hpp>

#include "collections/ElementMap.hpp"
#include "collections/ElementSequence.hpp"
#include "collections/PrimitiveCollections.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/QueryTerms.hpp"
#include "runtime/Raise.hpp"
#include "runtime/TypedValue.hpp"

namespace dashboard::model {

using kf::zero::Model;
using kf::zero::ModelElement;
using Tag = ModelElement::Impl::ReflectionPrivateTag;

// --- meta handles and descriptors --------------------------------------------

// The meta element a descriptor names: a member of the library's
// meta-package, or a function that answers one (packages of the tests).
template <auto Member>
decltype(auto) metaElement() {
    if constexpr (std::is_member_object_pointer_v<decltype(Member)>) {
        return (MetaPackageDashboard_datamodel::getInstance()->*Member);
    } else {
        return Member();
    }
}

enum class Shape { Scalar, Contained, Sequence, Map, Primitives };

template <auto Member>
struct PropertyDescriptor {
    static kf::zero::meta::Property const& property() { return metaElement<Member>(); }
    // The 1-based index that notifications, bit sets and snapshots use.
    static std::uint32_t index() { return property()->getPropertyIndex(); }
};

// A single value of type T; its default is T's, or `Default` when given.
template <auto Member, class T, auto... Default>
struct Scalar : PropertyDescriptor<Member> {
    static constexpr Shape shape = Shape::Scalar;
    static constexpr bool key = false;
    using Type = T;
    using Field = T;
    using Given = T;
    using Snapshot = T;
    template <class A>
    using Term = kf::zero::query::ConstrainableWithAttachment<T, A, false>;
    static T initial() {
        if constexpr (sizeof...(Default) > 0) {
            return T(Default...);
        } else {
            return T();
        }
    }
};

// The value that keys the element in the maps that hold it: its setter
// moves the element to its new key.
template <auto Member, class T>
struct Key : Scalar<Member, T> {
    static constexpr bool key = true;
};

// A single contained child of class C.
template <auto Member, class C>
struct Contained : PropertyDescriptor<Member> {
    static constexpr Shape shape = Shape::Contained;
    using Child = C;
    using Field = C;
    using Given = std::unique_ptr<ModelElement::Builder>;
    using Snapshot = C;
    template <class A>
    using Term = kf::zero::query::ConstrainableRelationWithAttachment<C, A>;
};

// An ordered sequence of contained children of class C.
template <auto Member, class C>
struct Sequence : PropertyDescriptor<Member> {
    static constexpr Shape shape = Shape::Sequence;
    using Child = C;
    using Collection = kf::zero::ElementSequence<C>;
    using Field = std::unique_ptr<Collection>;
    using Given = std::vector<std::unique_ptr<ModelElement::Builder>>;
    using Snapshot = std::unique_ptr<Collection>;
    template <class A>
    using Term = kf::zero::query::ConstrainableRelationWithAttachment<C, A>;
    static Field make(ModelElement::Impl* owner, kf::zero::CollectionPrivateTag) {
        kf::zero::meta::Property const& p = Sequence::property();
        return std::make_unique<Collection>(owner, p->getIsUnique(), p.getImpl(), nullptr);
    }
};

// Contained children of class C, keyed by `KeyOf` (the getter of their key
// property) in a map over keys of type K.
template <auto Member, class K, class C, auto KeyOf>
struct Map : PropertyDescriptor<Member> {
    static constexpr Shape shape = Shape::Map;
    using Child = C;
    using Collection = kf::zero::ElementMap<K, C>;
    using Field = std::unique_ptr<Collection>;
    using Given = std::vector<std::unique_ptr<ModelElement::Builder>>;
    using Snapshot = std::unique_ptr<Collection>;
    template <class A>
    using Term = kf::zero::query::ConstrainableRelationWithAttachment<C, A>;
    static Field make(ModelElement::Impl* owner, kf::zero::CollectionPrivateTag tag) {
        return std::make_unique<Collection>(tag, KeyOf, owner, Map::property().getImpl(), nullptr);
    }
};

// An ordered sequence of values of type E.
template <auto Member, class E>
struct Primitives : PropertyDescriptor<Member> {
    static constexpr Shape shape = Shape::Primitives;
    using Collection = kf::zero::PrimitiveSequence<E>;
    using Field = std::unique_ptr<Collection>;
    using Given = std::vector<E>;
    using Snapshot = std::unique_ptr<Collection>;
    static Field make(ModelElement::Impl* owner, kf::zero::CollectionPrivateTag tag) {
        return std::make_unique<Collection>(tag, owner, Primitives::property().getImpl());
    }
};

template <class P>
inline constexpr bool isElementCollection = P::shape == Shape::Sequence || P::shape == Shape::Map;
template <class P>
inline constexpr bool isCollection = isElementCollection<P> || P::shape == Shape::Primitives;
template <class P>
inline constexpr bool isElementValued = isElementCollection<P> || P::shape == Shape::Contained;

// A class's stored properties, in field order: values and primitive
// sequences first, then the element-valued ones.
template <class... Ps>
struct PropertyList {};

// The handle of class C on an element known to be of that class.
template <class C>
C handleOf(ModelElement const& element) {
    return C(static_cast<typename C::Impl*>(element.getImpl()));
}

template <class I>
concept Generated = requires { typename I::Props; };

template <class Base>
constexpr std::uint32_t inheritedCount() {
    if constexpr (Generated<Base>) {
        return Base::propertyCount;
    } else {
        return 0;
    }
}

// What a class's builder layer stands on: the framework builder, or the
// layer of the generated superclass.
template <class Base, bool = Generated<Base>>
struct SuperLayer {
    using Values = ModelElement::Builder;
    template <class B>
    using Builder = ModelElement::Builder;
};

template <class Base>
struct SuperLayer<Base, true> {
    using Values = typename Base::BuilderImpl;
    template <class B>
    using Builder = typename Base::template BuilderBase<B>;
};

template <class P>
struct FieldOf {
    typename P::Field field;
};

template <class P>
struct SnapshotOf {
    typename P::Snapshot snapshot{};
};

template <class P>
struct GivenOf {
    typename P::Given given{};
};

template <class X, class Base, class List = typename X::Properties>
class ElementImplOf;

// --- the element implementation ----------------------------------------------

// The implementation of class X over `Base` (the framework's element, or the
// implementation of X's generated superclass).
template <class X, class Base, class... Ps>
class ElementImplOf<X, Base, PropertyList<Ps...>> : public Base, private FieldOf<Ps>... {
public:
    using Props = PropertyList<Ps...>;
    // Stored properties of X, inherited ones included.
    static constexpr std::uint32_t propertyCount = inheritedCount<Base>() + sizeof...(Ps);

    class BuilderImpl;
    class Storage;
    template <class B>
    class BuilderBase;

    ElementImplOf(Model const& model, boost::uuids::uuid const& uuid)
        : Base(model, uuid), FieldOf<Ps>{initialField<Ps>(static_cast<Base*>(this))}... {}

    // Values from the builder (its defaults where not given), empty
    // collections, given primitive sequences filled value by value. Children
    // are created by cascadeCreation.
    ElementImplOf(BuilderImpl const& given, boost::uuids::uuid const& uuid)
        : Base(given.baseArgument(), uuid), FieldOf<Ps>{builtField<Ps>(static_cast<Base*>(this), given)}... {
        (fillGiven<Ps>(given), ...);
    }

    ~ElementImplOf() override { this->markDeleting(); }

    kf::zero::meta::Class const& getMetaClass() const override { return X::metaClass(); }

    // --- accessors -------------------------------------------------------

    // A value; the child of a single containment (resolved, or null); an
    // element collection (refused on a proxy; a keyed map resolved first
    // unless resolutions are under way); a primitive sequence.
    template <class P>
    decltype(auto) get() const {
        if constexpr (P::shape == Shape::Scalar) {
            return (field<P>());
        } else if constexpr (P::shape == Shape::Contained) {
            return containedChild<P>();
        } else if constexpr (P::shape == Shape::Primitives) {
            return (*field<P>());
        } else {
            if (this->isProxy()) {
                kf::zero::reportException(kf0::messages::CannotModifyProxy());
            }
            if constexpr (P::shape == Shape::Map) {
                kf::zero::Model::Impl* model = this->getModelImpl();
                if (model && model->getProxyResolutionCount() < 1) {
                    field<P>()->resolveAll();
                }
            }
            return (*field<P>());
        }
    }

    template <class P>
        requires isCollection<P>
    decltype(auto) getMutable() const {
        return get<P>();
    }

    template <class P>
        requires isCollection<P>
    bool has() const {
        return field<P>() && !field<P>()->empty();
    }

    // The value setter: a proxy is refused, an unchanged value returns at
    // once, else one transaction with one notification. A key moves the
    // element to its new key in the map that contains it.
    template <class P>
        requires(P::shape == Shape::Scalar)
    void set(typename P::Type const& value) {
        if (this->isProxy()) {
            kf::zero::reportException(kf0::messages::CannotModifyProxy());
        }
        this->checkChangeable();
        if (field<P>() == value) {
            return;
        }
        ModelElement::Impl* container = nullptr;
        kf::zero::meta::Property feature;
        if constexpr (P::key) {
            container = keyingContainer<P>(feature);
            if (container && keyTaken<P>(*container, feature, value)) {
                kf::zero::reportException(kf0::messages::UniquenessConstraint());
            }
        }
        kf::zero::Transaction transaction = beginTransaction();
        if (container) {
            this->_inverseRemoveThis(container, feature);
        }
        this->notifyModifying(P::index());
        field<P>() = value;
        if (container) {
            this->_inverseAddThis(container, feature, true);
        }
        transaction.commit(boost::none);
    }

    // The single-containment setter: the old child is uncontained, the new
    // one contained, in one transaction.
    template <class P>
        requires(P::shape == Shape::Contained)
    void set(typename P::Child const& child) {
        if (this->isProxy()) {
            kf::zero::reportException(kf0::messages::CannotModifyProxy());
        }
        this->checkChangeable();
        if (child == get<P>()) {
            return;
        }
        this->checkCompatibleModel(child, P::property());
        kf::zero::Transaction transaction = beginTransaction();
        this->notifyModifying(P::index());
        if (field<P>()) {
            ModelElement::Impl::_basicSetUncontained(field<P>().getImpl());
        }
        basicSet<P>(child);
        if (child) {
            this->_setContainedByThis(child.getImpl(), P::property());
        }
        transaction.commit(boost::none);
    }

    // Exchanges the held child, without notification or containment.
    template <class P>
        requires(P::shape == Shape::Contained)
    void basicSet(typename P::Child const& child) {
        field<P>() = child;
    }

    // Creates an element from the wrapped builder in this element's model
    // and puts it into the containment P, in one transaction.
    template <class P>
        requires isElementValued<P>
    typename P::Child createInto(typename P::Child::BuilderWrapper wrapper, boost::uuids::uuid const& uuid = {}) {
        ModelElement::Builder& builder = wrapper.get();
        builder.setModel(this->getModel());
        kf::zero::Transaction transaction = beginTransaction();
        auto child = handleOf<typename P::Child>(builder.create(uuid));
        if constexpr (P::shape == Shape::Contained) {
            set<P>(child);
        } else if constexpr (P::shape == Shape::Sequence) {
            getMutable<P>().push_back(child);
        } else {
            getMutable<P>().insert(child, kf::zero::CollisionResolution::Fail);
        }
        transaction.commit(boost::none);
        return child;
    }

    // A new handle on this element.
    X This() const { return X(const_cast<typename X::Impl*>(static_cast<typename X::Impl const*>(this))); }

    // Creates the children that the builder was given, in property order,
    // within the builder's creation.
    void cascadeCreation(BuilderImpl const& given) {
        (cascade<Ps>(given), ...);
        if constexpr (Generated<Base>) {
            Base::cascadeCreation(given.baseArgument());
        }
    }

    // --- reflection --------------------------------------------------------

    bool hasPropertyValue(kf::zero::meta::Property const& property, Tag tag) const override {
        bool result = false;
        if ((matchHas<Ps>(property, result) || ...)) {
            return result;
        }
        return Base::hasPropertyValue(property, tag);
    }

    kf::zero::Value getPropertyValue(kf::zero::meta::Property const& property, Tag tag) const override {
        kf::zero::Value result;
        if ((matchGet<Ps>(property, tag, result) || ...)) {
            return result;
        }
        return Base::getPropertyValue(property, tag);
    }

    void setPropertyValue(kf::zero::meta::Property const& property, kf::zero::Value const& value, Tag tag) override {
        if (!(matchSet<Ps>(property, value, tag) || ...)) {
            Base::setPropertyValue(property, value, tag);
        }
    }

    kf::zero::meta::Property getPropertyByIndex(std::uint32_t index) const override {
        kf::zero::meta::Property result;
        if (((Ps::index() == index ? (result = Ps::property(), true) : false) || ...)) {
            return result;
        }
        return Base::getPropertyByIndex(index);
    }

    // --- the far ends of containment ---------------------------------------

    void inverseAdd(ModelElement const& element, kf::zero::meta::Property const& property) override {
        if (!(inverse<Ps>(element, property, true) || ...)) {
            Base::inverseAdd(element, property);
        }
    }

    void inverseRemove(ModelElement const& element, kf::zero::meta::Property const& property) override {
        if (!(inverse<Ps>(element, property, false) || ...)) {
            Base::inverseRemove(element, property);
        }
    }

    // --- lifecycle -----------------------------------------------------------

    // Hands each collection to the framework's hook, element collections
    // first, then primitive sequences.
    void invalidate() override {
        if (auto hook = ModelElement::Impl::m_callback) {
            (
                [&] {
                    if constexpr (isElementCollection<Ps>) {
                        hook(this, field<Ps>().get());
                    }
                }(),
                ...);
            (
                [&] {
                    if constexpr (Ps::shape == Shape::Primitives) {
                        hook(this, field<Ps>().get());
                    }
                }(),
                ...);
        }
        Base::invalidate();
    }

    void basicDisassociateAll() override {
        (
            [&] {
                if constexpr (Ps::shape == Shape::Contained) {
                    basicSet<Ps>({});
                } else if constexpr (isElementCollection<Ps>) {
                    ModelElement::Impl::_basicClear(*field<Ps>());
                }
            }(),
            ...);
        Base::basicDisassociateAll();
    }

    // --- change snapshots ------------------------------------------------------

    std::unique_ptr<ModelElement::Impl::Changes> createChanges() const override {
        return std::make_unique<ModelElement::Impl::Changes>(this->getUuid(), this->getModel(), this->getMetaClass(),
                                                             propertyCount);
    }

    std::unique_ptr<ModelElement::Impl::Storage> createStorage() const override {
        return std::make_unique<Storage>(this->getUuid(), this->getModel(), this->getMetaClass(), propertyCount + 1);
    }

    void copyValue(ModelElement::Impl::Storage& storage, std::uint32_t index) const override {
        if (!((Ps::index() == index ? (snapshotInto<Ps>(static_cast<Storage&>(storage)), true) : false) || ...)) {
            Base::copyValue(storage, index);
        }
    }

    void copyStateFromStorage(ModelElement::Impl::Storage const& storage) override {
        auto const& own = static_cast<Storage const&>(storage);
        (restoreFrom<Ps>(own), ...);
        Base::copyStateFromStorage(storage);
    }

protected:
    // Destroys the contained children and empties the element collections,
    // in field order; the framework does the rest.
    void doDestroy(bool flag, bool keepProxies) override {
        (destroyChildren<Ps>(flag, keepProxies), ...);
        Base::doDestroy(flag, keepProxies);
    }

    template <class P>
    auto& field() noexcept {
        return static_cast<FieldOf<P>&>(*this).field;
    }
    template <class P>
    auto const& field() const noexcept {
        return static_cast<FieldOf<P> const&>(*this).field;
    }

    // A transaction on the element's model; none when the model is gone.
    kf::zero::Transaction beginTransaction() const {
        kf::zero::Model::Impl* model = this->getModelImpl();
        return model ? model->beginTransaction(false) : kf::zero::Transaction();
    }

private:
    template <class P>
    static typename P::Field initialField(ModelElement::Impl* owner) {
        if constexpr (P::shape == Shape::Scalar) {
            return P::initial();
        } else if constexpr (P::shape == Shape::Contained) {
            return {};
        } else {
            return P::make(owner, ModelElement::Impl::collectionTag());
        }
    }

    template <class P>
    static typename P::Field builtField(ModelElement::Impl* owner, BuilderImpl const& given) {
        if constexpr (P::shape == Shape::Scalar) {
            return given.template value<P>();
        } else {
            return initialField<P>(owner);
        }
    }

    template <class P>
    void fillGiven(BuilderImpl const& given) {
        if constexpr (P::shape == Shape::Primitives) {
            if (given.builder().isGiven(P::index())) {
                auto const& values = given.template stored<P>();
                field<P>()->reserve(values.size());
                for (auto const& value : values) {
                    field<P>()->push_back(value);
                }
            }
        }
    }

    // The held child: a dead one of this model as it is, a dead one of
    // another model dropped; a proxy replaced by its live resolution.
    template <class P>
    typename P::Child containedChild() const {
        using C = typename P::Child;
        C& held = const_cast<C&>(field<P>());
        if (held.getImpl() && !held.getImpl()->isAlive()) {
            if (held.getImpl()->getModelImpl() != this->getModelImpl()) {
                held.reset();
            }
            return held;
        }
        if (held.getImpl() && held.getImpl()->isProxy()) {
            if (kf::zero::Model::Impl* model = this->getModelImpl()) {
                ModelElement const resolved = model->resolveProxy(This(), held);
                if (resolved && !resolved.getImpl()->isProxy() &&
                    resolved.getImpl()->getMetaClass()->conformsTo(C::metaClass())) {
                    held = handleOf<C>(resolved);
                }
            }
        }
        return held;
    }

    // The container whose map is keyed by P and holds this element, with
    // the map's property; null when the element is not in such a map.
    template <class P>
    ModelElement::Impl* keyingContainer(kf::zero::meta::Property& feature) const {
        ModelElement::Impl* container = this->basicContainer();
        if (!container) {
            return nullptr;
        }
        feature = this->containmentFeature();
        if (!feature || !(feature->getQualifiedBy() == P::property())) {
            return nullptr;
        }
        return container;
    }

    // Whether any element, live or not, holds the key in the container's map.
    template <class P>
    bool keyTaken(ModelElement::Impl& container, kf::zero::meta::Property const& feature,
                  typename P::Type const& value) const {
        kf::zero::Value const map = container.getPropertyValue(feature, Tag::PUBLIC_ACCESS);
        auto* collection = dynamic_cast<kf::zero::ReferenceCollection*>(kf::zero::collectionOf(map));
        auto* generic = collection ? dynamic_cast<kf::zero::GenericMapInterface*>(collection->getGenericInterface())
                                   : nullptr;
        return generic &&
               generic->genericGet(kf::zero::typed::singleValue(P::property()->getType(), value)).getImpl() != nullptr;
    }

    template <class P>
    void cascade(BuilderImpl const& given) {
        if constexpr (isElementValued<P>) {
            if (!given.builder().isGiven(P::index())) {
                return;
            }
            using C = typename P::Child;
            if constexpr (P::shape == Shape::Contained) {
                set<P>(given.template value<P>());
            } else {
                auto const& children = given.template stored<P>();
                if constexpr (P::shape == Shape::Sequence) {
                    field<P>()->reserve(field<P>()->size() + children.size());
                }
                for (auto const& child : children) {
                    C const made = handleOf<C>(given.createChild(*child));
                    if constexpr (P::shape == Shape::Sequence) {
                        field<P>()->push_back(made);
                    } else {
                        field<P>()->insert(made, kf::zero::CollisionResolution::Fail);
                    }
                }
            }
        }
    }

    template <class P>
    bool matchHas(kf::zero::meta::Property const& property, bool& result) const {
        if (!(property == P::property())) {
            return false;
        }
        if constexpr (P::shape == Shape::Scalar) {
            result = true;
        } else if constexpr (P::shape == Shape::Contained) {
            result = static_cast<bool>(field<P>());
        } else {
            result = has<P>();
        }
        return true;
    }

    template <class P>
    bool matchGet(kf::zero::meta::Property const& property, Tag tag, kf::zero::Value& result) const {
        if (!(property == P::property())) {
            return false;
        }
        bool const resolve = tag != Tag::IN_MEMORY_ONLY && tag != Tag::NO_PROXY_RESOLVE;
        if constexpr (P::shape == Shape::Scalar) {
            result = kf::zero::typed::singleValue(property->getType(), field<P>());
        } else if constexpr (P::shape == Shape::Contained) {
            result = kf::zero::Value::createElementValue(property, resolve ? get<P>() : field<P>());
        } else {
            if constexpr (isElementCollection<P>) {
                if (resolve) {
                    field<P>()->resolveAll();
                }
            }
            result = kf::zero::makeCollectionValue(property, *field<P>());
        }
        return true;
    }

    template <class P>
    bool matchSet(kf::zero::meta::Property const& property, kf::zero::Value const& value, Tag tag) {
        if constexpr (P::shape == Shape::Scalar) {
            if (property == P::property()) {
                set<P>(value.getValue<typename P::Type>());
                return true;
            }
        } else if constexpr (P::shape == Shape::Contained) {
            if (property == P::property()) {
                using C = typename P::Child;
                value.checkCompatible<C>();
                C const child = value.getValue<C>();
                C& held = field<P>();
                if ((tag == Tag::NO_PROXY_RESOLVE || tag == Tag::IN_MEMORY_ONLY) && child &&
                    !child.getImpl()->isProxy() && held && held.getImpl()->isProxy()) {
                    held.reset();
                }
                set<P>(child);
                return true;
            }
        }
        return false;
    }

    template <class P>
    bool inverse(ModelElement const& element, kf::zero::meta::Property const& property, bool add) {
        if constexpr (isElementValued<P>) {
            if (property == P::property()) {
                if constexpr (P::shape == Shape::Contained) {
                    this->notifyModifying(P::index());
                    basicSet<P>(add ? handleOf<typename P::Child>(element) : typename P::Child());
                } else if (add) {
                    this->notifyModifying(P::index());
                    ModelElement::Impl::_basicAdd(*field<P>(), element);
                } else {
                    ModelElement::Impl::_basicRemove(*field<P>(), element);
                }
                return true;
            }
        }
        return false;
    }

    template <class P>
    void destroyChildren(bool flag, bool keepProxies) {
        if constexpr (P::shape == Shape::Contained) {
            if (field<P>()) {
                this->notifyModifying(P::index());
                field<P>().getImpl()->destroyRecursively(flag, false, keepProxies);
                basicSet<P>({});
            }
        } else if constexpr (isElementCollection<P>) {
            for (ModelElement const& child : field<P>()->getAllValuesAndProxies()) {
                if (!child.getImpl()->isProxy()) {
                    child.getImpl()->destroyRecursively(flag, false, keepProxies);
                }
            }
            ModelElement::Impl::_basicClear(*field<P>());
        }
    }

    template <class P>
    void snapshotInto(Storage& storage) const {
        auto& snapshot = storage.template snapshot<P>();
        if constexpr (P::shape == Shape::Scalar || P::shape == Shape::Contained) {
            snapshot = field<P>();
        } else if (!field<P>()->empty()) {
            snapshot = P::make(nullptr, ModelElement::Impl::collectionTag());
            if constexpr (P::shape == Shape::Primitives) {
                snapshot->copyValues(*field<P>());
            } else {
                ModelElement::Impl::_basicCopyValues(*snapshot, field<P>().get());
            }
        }
    }

    template <class P>
    void restoreFrom(Storage const& storage) {
        if (!storage.changed().test(P::index())) {
            return;
        }
        auto const& snapshot = storage.template snapshot<P>();
        if constexpr (P::shape == Shape::Scalar || P::shape == Shape::Contained) {
            field<P>() = snapshot;
        } else if constexpr (P::shape == Shape::Primitives) {
            field<P>()->clear();
            if (snapshot) {
                field<P>()->copyValues(*snapshot);
            }
        } else {
            ModelElement::Impl::_basicCopyValues(*field<P>(), snapshot.get());
        }
    }
};

// --- change snapshots -----------------------------------------------------------

// The old values of X's properties, one snapshot per property; a
// collection's snapshot is null when it was empty.
template <class X, class Base, class... Ps>
class ElementImplOf<X, Base, PropertyList<Ps...>>::Storage : public Base::Storage, private SnapshotOf<Ps>... {
    using Element = ElementImplOf<X, Base, PropertyList<Ps...>>;

public:
    Storage(boost::uuids::uuid const& uuid, Model model, kf::zero::meta::Class const& cls, std::uint32_t count)
        : Base::Storage(uuid, std::move(model), cls, count) {}

    template <class P>
    auto& snapshot() noexcept {
        return static_cast<SnapshotOf<P>&>(*this).snapshot;
    }
    template <class P>
    auto const& snapshot() const noexcept {
        return static_cast<SnapshotOf<P> const&>(*this).snapshot;
    }

    // Clears the bit of each property that holds its old value again.
    void revertUnchanged(ModelElement::Impl const& element) override {
        auto const& current = static_cast<Element const&>(element);
        (
            [&] {
                if (this->changed().test(Ps::index()) && unchanged<Ps>(current)) {
                    this->changed().reset(Ps::index());
                }
            }(),
            ...);
        Base::Storage::revertUnchanged(element);
    }

    kf::zero::Value getOldValue(kf::zero::meta::Property const& property, Tag tag) const override {
        kf::zero::Value result;
        if ((oldValue<Ps>(property, result) || ...)) {
            return result;
        }
        return Base::Storage::getOldValue(property, tag);
    }

private:
    template <class P>
    bool unchanged(Element const& current) const {
        auto const& old = snapshot<P>();
        auto const& now = current.template field<P>();
        if constexpr (P::shape == Shape::Scalar || P::shape == Shape::Contained) {
            return old == now;
        } else if constexpr (P::shape == Shape::Primitives) {
            return !old && now->empty();
        } else {
            if (!old) {
                return now->empty();
            }
            if (old->size() != 1 || now->size() != 1) {
                return false;
            }
            // A map's entry compares its key as well.
            return *old->begin() == *now->begin();
        }
    }

    template <class P>
    bool oldValue(kf::zero::meta::Property const& property, kf::zero::Value& result) const {
        if (!(property == P::property()) || !this->changed().test(P::index())) {
            return false;
        }
        auto& old = const_cast<typename P::Snapshot&>(snapshot<P>());
        if constexpr (P::shape == Shape::Scalar) {
            result = kf::zero::typed::singleValue(property->getType(), old);
        } else if constexpr (P::shape == Shape::Contained) {
            result = kf::zero::Value::createElementValue(property, old);
        } else {
            if (!old) {
                old = P::make(nullptr, Element::collectionTag());
            }
            result = kf::zero::makeCollectionValue(property, *old);
        }
        return true;
    }
};

// --- builders -------------------------------------------------------------------

// The values given to a builder of X, one field per property of X: values,
// value vectors of primitive sequences, child builders.
template <class X, class Base, class... Ps>
class ElementImplOf<X, Base, PropertyList<Ps...>>::BuilderImpl : private GivenOf<Ps>... {
public:
    // What the framework part of the element is built from: the framework
    // builder, or the superclass's values.
    using BaseArgument = typename SuperLayer<Base>::Values;

    BuilderImpl(ModelElement::Builder& builder, BaseArgument const& base) : m_builder(builder), m_base(base) {}
    BuilderImpl(BuilderImpl const&) = delete;
    BuilderImpl& operator=(BuilderImpl const&) = delete;

    ModelElement::Builder& builder() const noexcept { return m_builder; }
    BaseArgument const& baseArgument() const noexcept { return m_base; }

    template <class P>
    auto& stored() noexcept {
        return static_cast<GivenOf<P>&>(*this).given;
    }
    template <class P>
    auto const& stored() const noexcept {
        return static_cast<GivenOf<P> const&>(*this).given;
    }

    // A value as given, else its default; for a single containment the
    // child created from the given builder, or null.
    template <class P>
    auto value() const {
        if constexpr (P::shape == Shape::Scalar) {
            return m_builder.isGiven(P::index()) ? stored<P>() : P::initial();
        } else {
            static_assert(P::shape == Shape::Contained);
            using C = typename P::Child;
            return stored<P>() ? handleOf<C>(createChild(*stored<P>())) : C();
        }
    }

    // Creates a child builder's element within this builder's creation.
    ModelElement createChild(ModelElement::Builder& child) const {
        if (ModelElement::Builder::Orchestrator* orchestrator = m_builder.getOrchestrator()) {
            orchestrator->addBuilder(child);
        } else if (!child.getModel()) {
            child.setModel(m_builder.getModel());
        }
        return child.create();
    }

    // The index of the property that takes the value, or -1: one value of
    // a value property, or one more value of a primitive sequence.
    int doSetOrAdd(kf::zero::meta::Property const& property, kf::zero::Value const& value) {
        int index = -1;
        static_cast<void>((takeValue<Ps>(property, value, index) || ...));
        return index;
    }

    // The same for a child builder of a class that the property admits; the
    // builder then passes to this one.
    int doSetOrAdd(kf::zero::meta::Property const& property, std::unique_ptr<ModelElement::Builder>& child) {
        int index = -1;
        static_cast<void>((takeChild<Ps>(property, child, index) || ...));
        return index;
    }

private:
    template <class P>
    bool takeValue(kf::zero::meta::Property const& property, kf::zero::Value const& value, int& index) {
        if constexpr (P::shape == Shape::Scalar) {
            if (property == P::property()) {
                stored<P>() = value.getValue<typename P::Type>();
                index = static_cast<int>(P::index());
                return true;
            }
        } else if constexpr (P::shape == Shape::Primitives) {
            if (property == P::property()) {
                stored<P>().push_back(value.getValue<typename P::Given::value_type>());
                index = static_cast<int>(P::index());
                return true;
            }
        }
        return false;
    }

    template <class P>
    bool takeChild(kf::zero::meta::Property const& property, std::unique_ptr<ModelElement::Builder>& child, int& index) {
        if constexpr (isElementValued<P>) {
            if (property == P::property() && child && child->getMetaClass()->conformsTo(P::property()->getType())) {
                if constexpr (P::shape == Shape::Contained) {
                    stored<P>() = std::move(child);
                } else {
                    stored<P>().push_back(std::move(child));
                }
                index = static_cast<int>(P::index());
                return true;
            }
        }
        return false;
    }

    ModelElement::Builder& m_builder;
    BaseArgument const& m_base;
};

// The builder layer of X over the one of its superclass: typed setters,
// the reflective entry and the creation of the element.
template <class X, class Base, class... Ps>
template <class B>
class ElementImplOf<X, Base, PropertyList<Ps...>>::BuilderBase
    : public SuperLayer<Base>::template Builder<B>, private BuilderImpl {
    using Framework = typename SuperLayer<Base>::template Builder<B>;
    using Element = ElementImplOf<X, Base, PropertyList<Ps...>>;

public:
    explicit BuilderBase(Model const& model, std::size_t bits = propertyCount + 1)
        : Framework(model, bits), BuilderImpl(*this, valuesOf(*this)) {}
    explicit BuilderBase(std::size_t bits = propertyCount + 1) : Framework(bits), BuilderImpl(*this, valuesOf(*this)) {}

    // The values given to this layer.
    BuilderImpl const& values() const noexcept { return *this; }

    // Gives a value, a child builder (replacing the previous one of a single
    // containment, appended to a collection's) or values of a primitive
    // sequence; each marks the property as given.
    template <class P>
        requires(P::shape == Shape::Scalar)
    B& set(typename P::Type const& value) {
        BuilderImpl::template stored<P>() = value;
        return given<P>();
    }

    template <class P, class ChildBuilder>
        requires isElementValued<P> && std::is_base_of_v<typename P::Child, typename ChildBuilder::Element>
    B& set(std::unique_ptr<ChildBuilder> child) {
        if constexpr (P::shape == Shape::Contained) {
            BuilderImpl::template stored<P>() = std::move(child);
        } else {
            BuilderImpl::template stored<P>().push_back(std::move(child));
        }
        return given<P>();
    }

    template <class P>
        requires(P::shape == Shape::Primitives)
    B& add(typename P::Given::value_type const& value) {
        BuilderImpl::template stored<P>().push_back(value);
        return given<P>();
    }

    template <class P>
        requires(P::shape == Shape::Primitives)
    B& add(std::initializer_list<typename P::Given::value_type> values) {
        auto& stored = BuilderImpl::template stored<P>();
        stored.reserve(stored.size() + values.size());
        stored.insert(stored.end(), values.begin(), values.end());
        return given<P>();
    }

    // Empties what was given to a collection; the property stays given.
    template <class P>
        requires isCollection<P>
    B& clear() {
        BuilderImpl::template stored<P>().clear();
        return static_cast<B&>(*this);
    }

    template <class P>
    auto get() const {
        return BuilderImpl::template value<P>();
    }

    void setOrAdd(kf::zero::meta::Property const& property, kf::zero::Value const& value) override {
        take(property, value);
    }

    void setOrAdd(kf::zero::meta::Property const& property, std::unique_ptr<ModelElement::Builder>& child) override {
        take(property, child);
    }

    // Nested in a creation: the element already made for this builder
    // while it lives, else a new one. At top level: a creation of its own.
    ModelElement doCreate(bool suppressNotify, boost::uuids::uuid const& uuid) override {
        if (ModelElement::Builder::Orchestrator* orchestrator = this->getOrchestrator()) {
            ModelElement made = orchestrator->getCreatedElement(*this);
            if (made) {
                return made;
            }
            return make(*orchestrator, suppressNotify, uuid);
        }
        ModelElement::Builder::Orchestrator orchestrator(*this);
        ModelElement made = make(orchestrator, suppressNotify, uuid);
        orchestrator.commit();
        return made;
    }

protected:
    // The index that this layer or a superclass's takes, or -1.
    template <class Input>
    int chainSetOrAdd(kf::zero::meta::Property const& property, Input& input) {
        int index = BuilderImpl::doSetOrAdd(property, input);
        if constexpr (Generated<Base>) {
            if (index < 0) {
                index = Framework::chainSetOrAdd(property, input);
            }
        }
        return index;
    }

private:
    template <class Input>
    void take(kf::zero::meta::Property const& property, Input& input) {
        int const index = chainSetOrAdd(property, input);
        if (index < 0) {
            ModelElement::Builder::setOrAdd(property, input);
        } else {
            this->getGiven().set(static_cast<std::size_t>(index));
        }
    }

    // What the superclass's layer holds (static: used while this layer is
    // being built).
    static auto const& valuesOf(Framework const& framework) noexcept {
        if constexpr (Generated<Base>) {
            return framework.values();
        } else {
            return framework;
        }
    }

    template <class P>
    B& given() {
        this->getGiven().set(P::index());
        return static_cast<B&>(*this);
    }

    ModelElement make(ModelElement::Builder::Orchestrator& orchestrator, bool suppressNotify,
                      boost::uuids::uuid const& uuid) {
        if constexpr (std::is_abstract_v<typename X::Impl>) {
            // Only the layer of a concrete class creates.
            kf::zero::reportException(kf0::messages::InvalidValue());
        } else {
            return makeConcrete(orchestrator, suppressNotify, uuid);
        }
    }

    ModelElement makeConcrete(ModelElement::Builder::Orchestrator& orchestrator, bool suppressNotify,
                              boost::uuids::uuid const& uuid) {
        auto* impl = new typename X::Impl(values(), uuid);
        ModelElement made(impl);
        orchestrator.setCreatedElement(*this, made);
        if (!suppressNotify) {
            impl->notifyCreated();
            impl->cascadeCreation(values());
        }
        return made;
    }
};

// The builder of the concrete class X.
template <class X>
class BuilderOf final : public X::Impl::template BuilderBase<BuilderOf<X>> {
    using Layer = typename X::Impl::template BuilderBase<BuilderOf<X>>;

public:
    using Element = X;

    explicit BuilderOf(Model const& model) : Layer(model) {}
    BuilderOf() = default;

    kf::zero::meta::Class const& getMetaClass() const override { return X::metaClass(); }

    // Creates the element (refused without a live model).
    X create(boost::uuids::uuid const& uuid = {}) { return handleOf<X>(ModelElement::Builder::create(uuid)); }
};

// A builder of class X or of a class derived from it, passed by value.
template <class X>
class BuilderWrapperOf {
public:
    template <class B>
        requires std::is_base_of_v<X, typename B::Element>
    BuilderWrapperOf(B& builder) noexcept : m_builder(builder) {}  // NOLINT: converts by design

    ModelElement::Builder& get() const noexcept { return m_builder; }

private:
    ModelElement::Builder& m_builder;
};

// --- handles ----------------------------------------------------------------------

// The handle of class X, whose meta-class is the package member
// `ClassMember`, over the handle of its superclass.
template <class X, auto ClassMember, class BaseHandle = ModelElement>
class HandleOf : public BaseHandle {
public:
    using BuilderWrapper = BuilderWrapperOf<X>;

    HandleOf() noexcept = default;
    template <class I>
        requires std::is_base_of_v<typename X::Impl, I>
    explicit HandleOf(I* impl) noexcept : BaseHandle(impl) {}

    static kf::zero::meta::Class const& metaClass() { return metaElement<ClassMember>(); }

    auto operator->() const noexcept { return static_cast<typename X::Impl*>(this->m_impl); }

    // Creates an element without a builder, its values at their defaults,
    // in a transaction of its own; refused without a live model.
    static X create(Model const& model, boost::uuids::uuid const& uuid = {})
        requires(!std::is_abstract_v<typename X::Impl>)
    {
        if (!model) {
            kf::zero::reportException(kf0::messages::CannotCreateWithoutModel());
        }
        kf::zero::Transaction transaction = model.getImpl()->beginTransaction(false);
        X const made(new typename X::Impl(model, uuid));
        made.getImpl()->notifyCreated();
        transaction.commit(boost::none);
        return made;
    }

    // The term for the element identity.
    static kf::zero::query::UuidConstrainable const& Uuid() noexcept { return kf::zero::query::uuidTerm(); }

protected:
    // The static query term of property P, made on first use.
    template <class P>
    static auto& term() {
        static typename P::template Term<kf::zero::query::MetaclassAttachment<X>> instance({}, P::property());
        return instance;
    }
};

// --- query term sets ------------------------------------------------------------------

// The term set of class X over the one of its superclass; a class adds one
// member per property, made with instanceTerm.
template <class X, class Base = ModelElement::Constrainables>
class ConstrainablesOf : public Base {
public:
    using Query = kf::zero::query::AbstractQuery;
    using Mode = kf::zero::query::SearchClassMatchMode;

    explicit ConstrainablesOf(std::pair<Query&, Mode const> const& queryAndMode)
        : Base(queryAndMode.first, X::metaClass(), queryAndMode.second) {}
    ConstrainablesOf(Query& query, kf::zero::meta::Class const& cls, Mode mode) : Base(query, cls, mode) {}
};

template <class P>
using InstanceTerm = typename P::template Term<kf::zero::query::InstanceAttachment>;

template <class P>
InstanceTerm<P> instanceTerm(ModelElement::Constrainables const& owner) {
    return InstanceTerm<P>(kf::zero::query::InstanceAttachment(owner), P::property());
}

}  // namespace dashboard::model

namespace metric::data::detail {

// Where the classes find their meta elements.
using Pkg = MetaPackageDashboard_datamodel;

}  // namespace metric::data::detail
