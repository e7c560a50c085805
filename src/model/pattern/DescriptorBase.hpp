#pragma once

// The steps that several property kinds share, and the base of every descriptor.

#include <cstdint>
#include <memory>

#include <boost/none.hpp>
#include <boost/optional.hpp>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/Value.hpp>

#include "model/pattern/MetaSource.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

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

}  // namespace dashboard::model
