#pragma once

// The handle of a model class: a counted pointer to its implementation with
// the class's static members.

#include <type_traits>

#include <boost/none.hpp>
#include <boost/uuid/uuid.hpp>

#include "model/pattern/Builders.hpp"

namespace dashboard::model {

// The handle of class X, whose meta-class is `ClassMember` (a member of a
// meta-package, or a function answering the class), over the handle of its
// superclass.
template <class X, auto ClassMember, class BaseHandle = ModelElement>
class HandleOf : public BaseHandle {
public:
    using BuilderWrapper = BuilderWrapperOf<X>;
    static constexpr auto classMember = ClassMember;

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
        kf::zero::Transaction transaction = model.getImpl()->beginChange(false);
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

// The element as a handle of class X when its class is X's or derives from
// it; an empty handle otherwise.
template <class X>
X cast(ModelElement const& element) {
    ModelElement::Impl* impl = element.getImpl();
    if (!impl || !impl->getMetaClass()->conformsTo(X::metaClass())) {
        return X();
    }
    return handleOf<X>(element);
}

}  // namespace dashboard::model
