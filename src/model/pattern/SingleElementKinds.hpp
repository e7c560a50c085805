#pragma once

// The single-element kinds of properties: Contained and Reference.

#include <memory>
#include <type_traits>
#include <utility>

#include <boost/none.hpp>
#include <boost/optional.hpp>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/Value.hpp>

#include "collections/GenericGate.hpp"
#include "model/pattern/DescriptorBase.hpp"
#include "model/pattern/MetaSource.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/QueryTerms.hpp"
#include "runtime/Raise.hpp"

namespace dashboard::model {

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

}  // namespace dashboard::model
