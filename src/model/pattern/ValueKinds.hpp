#pragma once

// The value kinds of properties: Scalar, Key and Derived.

#include <functional>
#include <utility>

#include <boost/none.hpp>

#include <kf0/Collections.hpp>
#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/Value.hpp>

#include "model/pattern/DescriptorBase.hpp"
#include "model/pattern/MetaSource.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/QueryTerms.hpp"
#include "runtime/Raise.hpp"
#include "runtime/TypedValue.hpp"

namespace dashboard::model {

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

}  // namespace dashboard::model
