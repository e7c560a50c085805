#pragma once

// The property kinds of the model classes. Each descriptor is the one home of
// its kind's behaviour: its field and initial value, typed and reflective
// access, change snapshots, what a builder takes for it and how creation
// cascades, the far ends of its associations, destruction and
// disassociation, and its query term. The element implementation and the
// builders only fold over a class's descriptors (Element.hpp, Builders.hpp).
//
// A descriptor is a struct of static members; each takes the element (E, the
// class's implementation) it works on. Members that a kind does not need
// come from DescriptorBase and do nothing or decline ("not mine"). Shared
// behaviour of several kinds lives in a base that takes the kind as `Self`,
// so that a kind can replace one step (the key setter replaces the value
// setter) and the rest calls the replacement.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/none.hpp>
#include <boost/optional.hpp>

#include <kf0/Collections.hpp>
#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/Query.hpp>
#include <kf0/Value.hpp>

#include "collections/ElementMap.hpp"
#include "collections/ElementSequence.hpp"
#include "collections/GenericGate.hpp"
#include "model/pattern/MetaSource.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/QueryTerms.hpp"
#include "runtime/Raise.hpp"
#include "runtime/TypedValue.hpp"

// Defined in collections/PrimitiveCollections.hpp, which the headers of
// classes with a primitive sequence include.
namespace kf::zero {
template <class E>
class PrimitiveSequence;
}

namespace dashboard::model {

using kf::zero::Model;
using kf::zero::ModelElement;
using Tag = ModelElement::Impl::ReflectionPrivateTag;
using Builder = ModelElement::Builder;

// --- shared steps ---------------------------------------------------------------

// The handle of class C on an element known to be of that class.
template <class C>
C handleOf(ModelElement const& element) {
    return C(static_cast<typename C::Impl*>(element.getImpl()));
}

// A transaction of its own, by the model's rule, for a change of the element
// whose steps are `prepared` or not; none once the model has ended.
inline kf::zero::Transaction openTransaction(ModelElement::Impl const& element, bool prepared) {
    kf::zero::Model::Impl* model = element.getModelImpl();
    return model ? model->beginChange(prepared) : kf::zero::Transaction();
}

// Changes one property by a step that leaves it as it was when it fails. The
// change is recorded first and cannot fail after that: by the model's rule
// it runs in a transaction of its own, with one notification, when a
// listener sees it, and is otherwise only recorded in the transactions
// already open.
template <class E, class Step>
void changeProperty(E& e, std::uint32_t index, Step step) {
    kf::zero::Model::Impl* model = e.getModelImpl();
    kf::zero::Transaction transaction = model ? model->beginChange(true) : kf::zero::Transaction();
    e.notifyModifying(index);
    step();
    transaction.commit(boost::none);
}

// Every setter first refuses a proxy (CannotModifyProxy) and a dead element
// (InvalidValue).
inline void checkSettable(ModelElement::Impl const& element) {
    if (element.isProxy()) {
        kf::zero::reportException(kf0::messages::CannotModifyProxy());
    }
    element.checkChangeable();
}

inline bool resolves(Tag tag) noexcept {
    return tag != Tag::IN_MEMORY_ONLY && tag != Tag::NO_PROXY_RESOLVE;
}

// The tag with which element implementations make their collections.
struct CollectionTagSource : ModelElement::Impl {
    static kf::zero::CollectionPrivateTag get() noexcept { return collectionTag(); }
};

// --- the base of every descriptor ------------------------------------------------

template <auto Member>
struct DescriptorBase {
    static constexpr auto member = Member;
    // Stored kinds have an index, a field, a snapshot and a builder slot.
    static constexpr bool stored = true;
    // The element-valued kinds come after the others in field order.
    static constexpr bool elementValued = false;
    // The hook of `invalidate`: 1 for element collections, 2 for primitive
    // sequences, 0 for none.
    static constexpr int hookGroup = 0;

    static kf::zero::meta::Property const& property() { return metaElement<Member>(); }
    // The 1-based index that notifications, bit sets and snapshots use.
    static std::uint32_t index() { return property()->getPropertyIndex(); }
    static bool is(kf::zero::meta::Property const& p) { return p == property(); }

    template <class E>
    static bool reflectSet(E&, kf::zero::Value const&, Tag) {
        return false;  // not set reflectively: the framework's base decides
    }
    template <class E>
    static bool inverseAdd(E&, ModelElement const&) {
        return false;
    }
    template <class E>
    static bool inverseRemove(E&, ModelElement const&) {
        return false;
    }
    template <class E>
    static bool inverseContainsProxyTo(E const&, ModelElement const&, bool&) {
        return false;
    }
    template <class E>
    static void invalidate(E&, ModelElement::Impl::Callback, int) {}
    template <class E>
    static void destroy(E&, bool, bool) {}
    template <class E>
    static void disassociateIncoming(E&) {}
    template <class E>
    static void convertReferencesToProxies(E&, bool, boost::optional<kf::zero::ProxyId>&) {}
    template <class E>
    static void basicDisassociateAll(E&) {}
    // After construction from a builder, and within its creation.
    template <class E, class Given>
    static void complete(E&, Given const&, bool) {}
    template <class E, class Values>
    static void cascade(E&, Values const&) {}
    // The reflective builder entries: whether the value or child builder
    // was taken.
    template <class Given>
    static bool takeValue(Given&, kf::zero::Value const&) {
        return false;
    }
    template <class Given>
    static bool takeChild(Given&, std::unique_ptr<Builder>&) {
        return false;
    }
};

// --- single values ------------------------------------------------------------------

// A value of type T: text, number, flag, UUID, enumeration or data type.
template <class Self, auto Member, class T>
struct ValueKind : DescriptorBase<Member> {
    using Type = T;
    using Argument = T;
    using Field = T;
    using Given = T;
    using Snapshot = T;
    template <class A>
    using Term = kf::zero::query::ConstrainableWithAttachment<T, A, false>;
    static constexpr bool singleInBuilder = true;

    static T initial(ModelElement::Impl*) { return Self::defaultValue(); }
    static T built(ModelElement::Impl*, Given const& given, bool isGiven) {
        return isGiven ? given : Self::defaultValue();
    }

    template <class E>
    static T const& get(E const& e) {
        return e.template field<Self>();
    }

    // The value setter: refused on a proxy or a dead element, nothing on an
    // unchanged value, else one change with one notification.
    template <class E>
    static void set(E& e, T const& value) {
        checkSettable(e);
        if (get(e) == value) {
            return;
        }
        changeProperty(e, Self::index(), [&] { e.template field<Self>() = T(value); });  // whole or not at all
    }

    template <class E>
    static bool has(E const&) {
        return true;
    }
    template <class E>
    static kf::zero::Value reflect(E const& e, Tag) {
        return kf::zero::typed::singleValue(Self::property()->getType(), get(e));
    }
    template <class E>
    static bool reflectSet(E& e, kf::zero::Value const& value, Tag) {
        Self::set(e, value.getValue<T>());
        return true;
    }

    template <class E>
    static void snapshot(E const& e, Snapshot& old) {
        old = get(e);
    }
    template <class E>
    static void restore(E& e, Snapshot const& old) {
        e.template field<Self>() = old;
    }
    template <class E>
    static void restoreTaking(E& e, Snapshot& old) noexcept {
        e.template field<Self>() = std::move(old);
    }
    template <class E>
    static bool unchanged(E const& e, Snapshot const& old) {
        return get(e) == old;
    }
    static kf::zero::Value oldValue(Snapshot const& old) {
        return kf::zero::typed::singleValue(Self::property()->getType(), old);
    }

    static void give(Given& given, T const& value) { given = value; }
    static T value(Given const& given, bool isGiven) { return isGiven ? given : Self::defaultValue(); }
    static bool takeValue(Given& given, kf::zero::Value const& value) {
        given = value.getValue<T>();
        return true;
    }
};

// A value whose default is T's, or T(Default...) when given.
template <auto Member, class T, auto... Default>
struct Scalar : ValueKind<Scalar<Member, T, Default...>, Member, T> {
    static constexpr Kind kind = Kind::Value;
    static T defaultValue() {
        if constexpr (sizeof...(Default) > 0) {
            return T(Default...);
        } else {
            return T();
        }
    }
};

// The value that keys its element in the maps that hold it: its setter
// moves the element to the new key in the map that contains it.
template <auto Member, class T>
struct Key : ValueKind<Key<Member, T>, Member, T> {
    using Common = ValueKind<Key<Member, T>, Member, T>;
    static constexpr Kind kind = Kind::Key;
    static T defaultValue() { return T(); }

    template <class E>
    static void set(E& e, T const& value) {
        checkSettable(e);
        if (Common::get(e) == value) {
            return;
        }
        kf::zero::meta::Property feature;
        ModelElement::Impl* container = keyingContainer(e, feature);
        if (container && keyTaken(*container, feature, value)) {
            kf::zero::reportException(kf0::messages::UniquenessConstraint());
        }
        kf::zero::Transaction transaction = openTransaction(e, false);  // several steps
        if (container) {
            e._inverseRemoveThis(container, feature);
        }
        e.notifyModifying(Key::index());
        e.template field<Key>() = value;
        if (container) {
            e._inverseAddThis(container, feature, true);
        }
        transaction.commit(boost::none);
    }

private:
    // The container whose map is keyed by this property and holds the
    // element, with the map's property; null when it is in no such map.
    static ModelElement::Impl* keyingContainer(ModelElement::Impl const& e, kf::zero::meta::Property& feature) {
        ModelElement::Impl* container = e.basicContainer();
        if (!container) {
            return nullptr;
        }
        feature = e.containmentFeature();
        if (!feature || !(feature->getQualifiedBy() == Key::property())) {
            return nullptr;
        }
        return container;
    }

    // Whether any element, live or not, holds the key in the container's map.
    static bool keyTaken(ModelElement::Impl& container, kf::zero::meta::Property const& feature, T const& value) {
        kf::zero::Value const map = container.getPropertyValue(feature, Tag::PUBLIC_ACCESS);
        auto* collection = dynamic_cast<kf::zero::ReferenceCollection*>(kf::zero::collectionOf(map));
        auto* generic = collection ? dynamic_cast<kf::zero::GenericMapInterface*>(collection->getGenericInterface())
                                   : nullptr;
        return generic &&
               generic->genericGet(kf::zero::typed::singleValue(Key::property()->getType(), value)).getImpl() != nullptr;
    }
};

// A value computed from the element on every read and never written (no
// index, no field, no snapshot). `Compute` is the element's getter.
template <auto Member, class T, auto Compute>
struct Derived : DescriptorBase<Member> {
    static constexpr Kind kind = Kind::Derived;
    static constexpr bool stored = false;
    using Type = T;

    template <class E>
    static T get(E const& e) {
        return std::invoke(Compute, e);
    }
    template <class E>
    static bool has(E const&) {
        return true;
    }
    template <class E>
    static kf::zero::Value reflect(E const& e, Tag) {
        return kf::zero::typed::singleValue(Derived::property()->getType(), get(e));
    }
    template <class E>
    [[noreturn]] static bool reflectSet(E&, kf::zero::Value const&, Tag) {
        kf::zero::reportException(kf0::messages::CannotSetReadOnlyProperty(Derived::property()->getQualifiedName()));
    }
};

// --- single elements ---------------------------------------------------------------

// A single element of class C held by a counted handle: a contained child or
// a plain reference.
template <class Self, auto Member, class C>
struct SingleElementKind : DescriptorBase<Member> {
    static constexpr bool elementValued = true;
    using Child = C;
    using Argument = C;
    using Field = C;
    using Snapshot = C;
    template <class A>
    using Term = kf::zero::query::ConstrainableRelationWithAttachment<C, A>;

    static C initial(ModelElement::Impl*) { return C(); }
    template <class Given>
    static C built(ModelElement::Impl*, Given const&, bool) {
        return C();
    }

    // The held element: a dead one of the owner's model as it is, a dead one
    // of another model dropped; a proxy replaced by its live resolution of
    // class C.
    template <class E>
    static C get(E const& e) {
        C& held = const_cast<C&>(e.template field<Self>());
        ModelElement::Impl* impl = held.getImpl();
        if (impl && !impl->isAlive()) {
            if (impl->getModelImpl() != e.getModelImpl()) {
                held.reset();
            }
            return held;
        }
        if (impl && impl->isProxy()) {
            if (kf::zero::Model::Impl* model = e.getModelImpl()) {
                ModelElement const resolved = model->resolveProxy(ModelElement(const_cast<E*>(&e)), held);
                if (resolved && !resolved.getImpl()->isProxy() && kf::zero::detail::conformsTo<C>(resolved)) {
                    held = handleOf<C>(resolved);
                }
            }
        }
        return held;
    }

    // Exchanges the held element, without notification or bookkeeping.
    template <class E>
    static void basicSet(E& e, C const& element) {
        e.template field<Self>() = element;
    }

    template <class E>
    static bool has(E const& e) {
        return static_cast<bool>(e.template field<Self>());
    }
    template <class E>
    static kf::zero::Value reflect(E const& e, Tag tag) {
        return kf::zero::Value::createElementValue(Self::property(), resolves(tag) ? get(e) : e.template field<Self>());
    }
    // Under the in-memory tags a held proxy gives way to a live element
    // first, so that the setter's comparison does not resolve it.
    template <class E>
    static bool reflectSet(E& e, kf::zero::Value const& value, Tag tag) {
        value.checkCompatible<C>();
        C const element = value.getValue<C>();
        C& held = e.template field<Self>();
        if (!resolves(tag) && element && !element.getImpl()->isProxy() && held && held.getImpl()->isProxy()) {
            held.reset();
        }
        Self::set(e, element);
        return true;
    }

    template <class E>
    static bool inverseAdd(E& e, ModelElement const& element) {
        e.notifyModifying(Self::index());
        basicSet(e, handleOf<C>(element));
        return true;
    }
    // Lets go of the element only when it is the one held.
    template <class E>
    static bool inverseRemove(E& e, ModelElement const& element) {
        if (e.template field<Self>().getImpl() == element.getImpl()) {
            e.notifyModifying(Self::index());
            basicSet(e, C());
        }
        return true;
    }
    template <class E>
    static void basicDisassociateAll(E& e) {
        basicSet(e, C());
    }

    template <class E>
    static void snapshot(E const& e, Snapshot& old) {
        old = e.template field<Self>();
    }
    template <class E>
    static void restore(E& e, Snapshot const& old) {
        e.template field<Self>() = old;
    }
    template <class E>
    static void restoreTaking(E& e, Snapshot& old) noexcept {
        e.template field<Self>() = std::move(old);
    }
    template <class E>
    static bool unchanged(E const& e, Snapshot const& old) {
        return e.template field<Self>() == old;
    }
    static kf::zero::Value oldValue(Snapshot const& old) {
        return kf::zero::Value::createElementValue(Self::property(), old);
    }
};

// A single contained child of class C.
template <auto Member, class C>
struct Contained : SingleElementKind<Contained<Member, C>, Member, C> {
    using Common = SingleElementKind<Contained<Member, C>, Member, C>;
    static constexpr Kind kind = Kind::Contained;
    using Given = std::unique_ptr<Builder>;
    static constexpr bool singleInBuilder = true;

    // The containment setter: the old child is uncontained, the new one
    // contained (leaving its old container), in one transaction. A dead
    // child is refused (InvalidValue), also when a listener destroyed it or
    // the owner meanwhile: the transaction is then abandoned.
    template <class E>
    static void set(E& e, C const& child) {
        checkSettable(e);
        if (child == Common::get(e)) {
            return;
        }
        refuseDead(child);
        e.checkCompatibleModel(child, Contained::property());
        kf::zero::Transaction transaction = openTransaction(e, false);  // several steps
        e.notifyModifying(Contained::index());
        e.checkChangeable();
        refuseDead(child);
        if (C const& old = e.template field<Contained>(); old) {
            ModelElement::Impl::_basicSetUncontained(old.getImpl());
        }
        Common::basicSet(e, child);
        if (child) {
            e._setContainedByThis(child.getImpl(), Contained::property());
        }
        transaction.commit(boost::none);
    }

    template <class E>
    static C createInto(E& e, ModelElement::Builder& builder, boost::uuids::uuid const& uuid) {
        C const child = handleOf<C>(builder.create(uuid));
        set(e, child);
        return child;
    }

    static void refuseDead(C const& child) {
        if (child.getImpl() && !child.getImpl()->isAlive()) {
            kf::zero::reportException(kf0::messages::InvalidValue());
        }
    }

    // The child dies with its owner.
    template <class E>
    static void destroy(E& e, bool flag, bool keepProxies) {
        if (C const child = e.template field<Contained>(); child) {
            e.notifyModifying(Contained::index());
            child.getImpl()->destroyRecursively(flag, false, keepProxies);
            Common::basicSet(e, C());
        }
    }

    template <class E, class Values>
    static void cascade(E& e, Values const& values) {
        if (values.builder().isGiven(Contained::index())) {
            set(e, values.template value<Contained>());
        }
    }

    template <class ChildBuilder>
        requires std::is_base_of_v<C, typename ChildBuilder::Element>
    static void give(Given& given, std::unique_ptr<ChildBuilder> child) {
        given = std::move(child);
    }
    // The child made from the given builder within the creation, or none.
    template <class Values>
    static C value(Given const& given, Values const& values) {
        return given ? handleOf<C>(values.createChild(*given)) : C();
    }
    static bool takeChild(Given& given, std::unique_ptr<Builder>& child) {
        given = std::move(child);
        return true;
    }
};

// A single element of class C that is referred to, not contained: it is not
// destroyed with its owner and keeps its own container.
template <auto Member, class C>
struct Reference : SingleElementKind<Reference<Member, C>, Member, C> {
    using Common = SingleElementKind<Reference<Member, C>, Member, C>;
    static constexpr Kind kind = Kind::Reference;
    using Given = C;
    static constexpr bool singleInBuilder = true;

    template <class E>
    static void set(E& e, C const& element) {
        checkSettable(e);
        if (element == Common::get(e)) {
            return;
        }
        e.checkCompatibleModel(element, Reference::property());
        changeProperty(e, Reference::index(), [&] { Common::basicSet(e, element); });
    }

    // Whether the reference stands for the element: held as it is, or held
    // as a proxy whose present resolution it is (the element then replaces
    // the proxy).
    template <class E>
    static bool inverseContainsProxyTo(E const& e, ModelElement const& element, bool& result) {
        C& held = const_cast<C&>(e.template field<Reference>());
        result = false;
        if (held.getImpl() == element.getImpl()) {
            result = held.getImpl() != nullptr;
        } else if (held && held.getImpl()->isProxy()) {
            if (kf::zero::Model::Impl* model = e.getModelImpl();
                model && model->peekResolveProxy(held).getImpl() == element.getImpl() &&
                kf::zero::detail::conformsTo<C>(element)) {
                held = handleOf<C>(element);
                result = true;
            }
        }
        return true;
    }
    // A destroyed owner lets go of the element, as a change of its own.
    template <class E>
    static void disassociateIncoming(E& e) {
        set(e, C());
    }
    template <class E>
    static void convertReferencesToProxies(E& e, bool, boost::optional<kf::zero::ProxyId>&) {
        Common::basicSet(e, C());
    }

    // Given to a builder, the element is referred to once the owner exists.
    template <class E>
    static void complete(E& e, Given const& given, bool isGiven) {
        if (isGiven) {
            set(e, given);
        }
    }

    static void give(Given& given, C const& element) { given = element; }
    static C value(Given const& given, bool isGiven) { return isGiven ? given : C(); }
    static bool takeValue(Given& given, kf::zero::Value const& value) {
        given = value.getValue<C>();
        return true;
    }
};

// --- element collections -------------------------------------------------------------

// The collection `Collection` of elements of class C that the owner holds
// for the property: a containment sequence, a keyed map or a reference
// sequence with an opposite.
template <class Self, auto Member, class C, class CollectionType>
struct ElementCollectionKind : DescriptorBase<Member> {
    static constexpr bool elementValued = true;
    static constexpr int hookGroup = 1;
    using Child = C;
    using Collection = CollectionType;
    using Field = std::unique_ptr<Collection>;
    // A snapshot is null when the collection was empty.
    using Snapshot = std::unique_ptr<Collection>;
    template <class A>
    using Term = kf::zero::query::ConstrainableRelationWithAttachment<C, A>;
    static constexpr bool singleInBuilder = false;

    static Field initial(ModelElement::Impl* owner) { return Self::make(owner); }
    template <class Given>
    static Field built(ModelElement::Impl* owner, Given const&, bool) {
        return Self::make(owner);
    }

    // Refused on a proxy, also for reading.
    template <class E>
    static Collection& get(E const& e) {
        if (e.isProxy()) {
            kf::zero::reportException(kf0::messages::CannotModifyProxy());
        }
        return *e.template field<Self>();
    }

    template <class E>
    static bool has(E const& e) {
        auto const& field = e.template field<Self>();
        return field && !field->empty();
    }
    template <class E>
    static kf::zero::Value reflect(E const& e, Tag tag) {
        Collection& collection = *e.template field<Self>();
        if (resolves(tag)) {
            collection.resolveAll();
        }
        return kf::zero::makeCollectionValue(Self::property(), collection);
    }

    template <class E>
    static bool inverseAdd(E& e, ModelElement const& element) {
        e.notifyModifying(Self::index());
        ModelElement::Impl::_basicAdd(*e.template field<Self>(), element);
        return true;
    }
    template <class E>
    static bool inverseRemove(E& e, ModelElement const& element) {
        ModelElement::Impl::_basicRemove(*e.template field<Self>(), element);
        return true;
    }
    template <class E>
    static void invalidate(E& e, ModelElement::Impl::Callback hook, int group) {
        if (group == hookGroup) {
            hook(&e, e.template field<Self>().get());
        }
    }
    template <class E>
    static void basicDisassociateAll(E& e) {
        ModelElement::Impl::_basicClear(*e.template field<Self>());
    }

    template <class E>
    static void snapshot(E const& e, Snapshot& old) {
        auto const& field = e.template field<Self>();
        if (!field->empty()) {
            old = Self::make(nullptr);
            ModelElement::Impl::_basicCopyValues(*old, field.get());
        }
    }
    // The snapshot of a collection that lets go of its contents next.
    template <class E>
    static void take(E& e, Snapshot& old) {
        auto& field = e.template field<Self>();
        if (!field->empty()) {
            old = Self::make(nullptr);
            old->basicTakeValues(*field);
        }
    }
    template <class E>
    static void restore(E& e, Snapshot const& old) {
        ModelElement::Impl::_basicCopyValues(*e.template field<Self>(), old.get());
    }
    template <class E>
    static void restoreTaking(E& e, Snapshot& old) {
        if (old) {
            e.template field<Self>()->basicTakeValues(*old);
        } else {
            ModelElement::Impl::_basicClear(*e.template field<Self>());
        }
    }
    // Unchanged when both are empty, or both hold one and the same entry (a
    // map's entry compares its key as well); longer contents keep their bit.
    template <class E>
    static bool unchanged(E const& e, Snapshot const& old) {
        Collection& now = *e.template field<Self>();
        if (!old) {
            return now.empty();
        }
        if (old->size() != 1 || now.size() != 1) {
            return false;
        }
        return *old->begin() == *now.begin();
    }
    static kf::zero::Value oldValue(Snapshot& old) {
        if (!old) {
            old = Self::make(nullptr);
        }
        return kf::zero::makeCollectionValue(Self::property(), *old);
    }

protected:
    // Destroys every loaded element of a containment (proxies stay), then
    // empties it. A sequence is walked by position, which stays safe whatever
    // a listener does to it meanwhile; a map through a copy, unless nobody
    // sees the destruction.
    template <class E>
    static void destroyContents(E& e, bool flag, bool keepProxies) {
        Collection& collection = *e.template field<Self>();
        kf::zero::Model::Impl* model = e.getModelImpl();
        if (model) {
            model->expectRemovals(collection.size() + 1);  // the children, then their container
        }
        auto destroy = [&](ModelElement::Impl* child) {
            if (child && !child->isProxy()) {  // a slot let go below holds none
                child->destroyRecursively(flag, false, keepProxies);
            }
        };
        if constexpr (std::is_same_v<Collection, kf::zero::ElementSequence<C>>) {
            auto slot = [&](std::size_t i) { return (collection.begin() + static_cast<std::ptrdiff_t>(i)).slot(); };
            // Where nobody sees the destruction (the model's rule), each
            // destroyed child is let go at once, while it is at hand.
            bool const release = model && !model->isSeen();
            constexpr std::size_t ahead = 4;  // children fetched ahead
            for (std::size_t i = 0; i < collection.size(); ++i) {
                if (i + ahead < collection.size()) {
                    __builtin_prefetch(slot(i + ahead)->getImpl(), 1);
                }
                ModelElement::Impl* child = slot(i)->getImpl();
                destroy(child);
                if (release && i < collection.size() && slot(i)->getImpl() == child) {
                    collection.basicRelease(i);
                }
            }
        } else if (model && !model->isSeen()) {
            // Nobody can change the map meanwhile: it is walked in place, and
            // the destruction allocates nothing.
            for (auto const& entry : collection) {
                destroy(entry.second.getImpl());
            }
        } else {
            for (ModelElement const& child : collection.getAllValuesAndProxies()) {
                destroy(child.getImpl());
            }
        }
        ModelElement::Impl::_basicClear(collection);
    }
};

// A containment collection: its children are given as builders, created in
// the owner's creation, and die with the owner.
template <class Self, auto Member, class C, class CollectionType>
struct ContainmentCollectionKind : ElementCollectionKind<Self, Member, C, CollectionType> {
    using Common = ElementCollectionKind<Self, Member, C, CollectionType>;
    using Given = std::vector<std::unique_ptr<Builder>>;

    template <class E>
    static C createInto(E& e, ModelElement::Builder& builder, boost::uuids::uuid const& uuid) {
        C const child = handleOf<C>(builder.create(uuid));
        Self::place(Self::get(e), child);
        return child;
    }
    template <class E>
    static void destroy(E& e, bool flag, bool keepProxies) {
        Common::destroyContents(e, flag, keepProxies);
    }
    template <class E, class Values>
    static void cascade(E& e, Values const& values) {
        if (!values.builder().isGiven(Self::index())) {
            return;
        }
        auto const& children = values.template stored<Self>();
        Self::reserve(*e.template field<Self>(), children.size());
        for (auto const& child : children) {
            Self::place(*e.template field<Self>(), handleOf<C>(values.createChild(*child)));
        }
    }

    template <class ChildBuilder>
        requires std::is_base_of_v<C, typename ChildBuilder::Element>
    static void give(Given& given, std::unique_ptr<ChildBuilder> child) {
        given.push_back(std::move(child));
    }
    static bool takeChild(Given& given, std::unique_ptr<Builder>& child) {
        given.push_back(std::move(child));
        return true;
    }
};

// An ordered sequence of contained children of class C.
template <auto Member, class C>
struct Sequence : ContainmentCollectionKind<Sequence<Member, C>, Member, C, kf::zero::ElementSequence<C>> {
    static constexpr Kind kind = Kind::Sequence;
    using Collection = kf::zero::ElementSequence<C>;

    static std::unique_ptr<Collection> make(ModelElement::Impl* owner) {
        kf::zero::meta::Property const& p = Sequence::property();
        return std::make_unique<Collection>(owner, p->getIsUnique(), p.getImpl(), nullptr);
    }
    static void place(Collection& sequence, C const& child) { sequence.push_back(child); }
    static void reserve(Collection& sequence, std::size_t more) { sequence.reserve(sequence.size() + more); }
};

// Contained children of class C keyed by `KeyOf` (the getter of their key
// property) in a map over keys of type K. Reading it resolves its proxies
// first, unless resolutions are under way.
template <auto Member, class K, class C, auto KeyOf>
struct Map : ContainmentCollectionKind<Map<Member, K, C, KeyOf>, Member, C, kf::zero::ElementMap<K, C>> {
    using Common = ContainmentCollectionKind<Map<Member, K, C, KeyOf>, Member, C, kf::zero::ElementMap<K, C>>;
    static constexpr Kind kind = Kind::Map;
    using KeyType = K;
    using Collection = kf::zero::ElementMap<K, C>;

    static std::unique_ptr<Collection> make(ModelElement::Impl* owner) {
        return std::make_unique<Collection>(CollectionTagSource::get(), KeyOf, owner, Map::property().getImpl(),
                                            nullptr);
    }
    static void place(Collection& map, C const& child) { map.insert(child, kf::zero::CollisionResolution::Fail); }
    static void reserve(Collection&, std::size_t) {}

    template <class E>
    static Collection& get(E const& e) {
        Collection& map = Common::get(e);
        kf::zero::Model::Impl* model = e.getModelImpl();
        if (model && model->getProxyResolutionCount() < 1) {
            map.resolveAll();
        }
        return map;
    }
};

// An ordered, unique sequence of elements of class C that are referred to,
// not contained, whose far ends list the owner through the property's
// opposite: adding or removing on one side does the same on the other, and
// destroying either end takes it out of the other's sequence.
template <auto Member, class C>
struct References : ElementCollectionKind<References<Member, C>, Member, C, kf::zero::ElementSequence<C>> {
    using Common = ElementCollectionKind<References<Member, C>, Member, C, kf::zero::ElementSequence<C>>;
    static constexpr Kind kind = Kind::References;
    using Collection = kf::zero::ElementSequence<C>;
    using Given = std::vector<C>;

    static kf::zero::meta::Property const& opposite() { return References::property()->getOpposite(); }

    static std::unique_ptr<Collection> make(ModelElement::Impl* owner) {
        return std::make_unique<Collection>(owner, true, References::property().getImpl(), opposite().getImpl());
    }

    // The far end records the owner. A listener that destroys either end
    // meanwhile refuses the edit (InvalidValue), whose transaction then puts
    // both ends back.
    template <class E>
    static bool inverseAdd(E& e, ModelElement const& element) {
        Common::inverseAdd(e, element);
        if (!e.isAlive() || !element.getImpl()->isAlive()) {
            kf::zero::reportException(kf0::messages::InvalidValue());
        }
        return true;
    }
    template <class E>
    static bool inverseContainsProxyTo(E const& e, ModelElement const& element, bool& result) {
        result = ModelElement::Impl::_basicContainsProxyTo(*e.template field<References>(), element);
        return true;
    }
    // The far ends let go of the owner, then the sequence is emptied. Each
    // slot is read again by index once its far end is told, as a listener
    // may change the sequence meanwhile; when it did, the walk starts over
    // (telling a far end that let go already changes nothing).
    template <class E>
    static void disassociateIncoming(E& e) {
        Collection& sequence = *e.template field<References>();
        for (std::size_t i = 0; i < sequence.size();) {
            C const element = *(sequence.begin() + static_cast<std::ptrdiff_t>(i));
            ModelElement::Impl* const far = element.getImpl();
            if (!far->isProxy()) {
                e._inverseRemoveThis(far, opposite());
            }
            i = i < sequence.size() && (*(sequence.begin() + static_cast<std::ptrdiff_t>(i)).slot()).getImpl() == far
                    ? i + 1
                    : 0;
        }
        ModelElement::Impl::_basicClear(sequence);
    }
    // Far ends in other models get a proxy of the owner in its place.
    template <class E>
    static void convertReferencesToProxies(E& e, bool flag, boost::optional<kf::zero::ProxyId>& id) {
        Collection& sequence = *e.template field<References>();
        if (flag) {
            for (ModelElement const& element : sequence.getAllValuesAndProxies()) {
                ModelElement::Impl* far = element.getImpl();
                if (far->isAlive() && !far->isProxy() && far->getModelImpl() != e.getModelImpl()) {
                    if (!id) {
                        id = e.getPersistentProxyId(false);
                    }
                    e._convertToProxy(far, opposite(), *id);
                }
            }
        }
        ModelElement::Impl::_basicClear(sequence);
    }

    // Given to a builder, the elements are appended once the owner exists.
    template <class E>
    static void complete(E& e, Given const& given, bool isGiven) {
        if (isGiven) {
            Collection& sequence = *e.template field<References>();
            sequence.reserve(sequence.size() + given.size());
            for (C const& element : given) {
                sequence.push_back(element);
            }
        }
    }

    static void give(Given& given, C const& element) { given.push_back(element); }
    static bool takeValue(Given& given, kf::zero::Value const& value) {
        given.push_back(value.getValue<C>());
        return true;
    }
};

// --- values in sequence -------------------------------------------------------------------

// An ordered sequence of values of type E, read without a proxy check.
template <auto Member, class E>
struct Primitives : DescriptorBase<Member> {
    static constexpr Kind kind = Kind::Primitives;
    static constexpr int hookGroup = 2;
    using ValueType = E;
    using Collection = kf::zero::PrimitiveSequence<E>;
    using Field = std::unique_ptr<Collection>;
    using Given = std::vector<E>;
    using Snapshot = std::unique_ptr<Collection>;
    static constexpr bool singleInBuilder = false;

    static std::unique_ptr<Collection> make(ModelElement::Impl* owner) {
        return std::make_unique<Collection>(CollectionTagSource::get(), owner, Primitives::property().getImpl());
    }
    static Field initial(ModelElement::Impl* owner) { return make(owner); }
    static Field built(ModelElement::Impl* owner, Given const&, bool) { return make(owner); }

    template <class Owner>
    static Collection& get(Owner const& e) {
        return *e.template field<Primitives>();
    }
    template <class Owner>
    static bool has(Owner const& e) {
        auto const& field = e.template field<Primitives>();
        return field && !field->empty();
    }
    template <class Owner>
    static kf::zero::Value reflect(Owner const& e, Tag) {
        return kf::zero::makeCollectionValue(Primitives::property(), get(e));
    }
    template <class Owner>
    static void invalidate(Owner& e, ModelElement::Impl::Callback hook, int group) {
        if (group == hookGroup) {
            hook(&e, e.template field<Primitives>().get());
        }
    }

    // The given values are appended one by one once the owner exists.
    template <class Owner>
    static void complete(Owner& e, Given const& given, bool isGiven) {
        if (isGiven) {
            Collection& sequence = get(e);
            sequence.reserve(given.size());
            for (E const& value : given) {
                sequence.push_back(value);
            }
        }
    }

    template <class Owner>
    static void snapshot(Owner const& e, Snapshot& old) {
        if (!get(e).empty()) {
            old = make(nullptr);
            old->copyValues(get(e));
        }
    }
    template <class Owner>
    static void restore(Owner& e, Snapshot const& old) {
        get(e).clear();
        if (old) {
            get(e).copyValues(*old);
        }
    }
    template <class Owner>
    static void restoreTaking(Owner& e, Snapshot& old) {
        if (old) {
            get(e).takeValues(*old);
        } else {
            get(e).basicClear();
        }
    }
    // A sequence that was not empty keeps its bit.
    template <class Owner>
    static bool unchanged(Owner const& e, Snapshot const& old) {
        return !old && get(e).empty();
    }
    static kf::zero::Value oldValue(Snapshot& old) {
        if (!old) {
            old = make(nullptr);
        }
        return kf::zero::makeCollectionValue(Primitives::property(), *old);
    }

    static void give(Given& given, E const& value) { given.push_back(value); }
    static void give(Given& given, std::initializer_list<E> values) {
        given.reserve(given.size() + values.size());
        given.insert(given.end(), values.begin(), values.end());
    }
    static bool takeValue(Given& given, kf::zero::Value const& value) {
        given.push_back(value.getValue<E>());
        return true;
    }
};

// A class's properties, in field order: values and primitive sequences
// first, then the element-valued ones, each group in index order; derived
// properties anywhere.
template <class... Ps>
struct PropertyList {};

}  // namespace dashboard::model
