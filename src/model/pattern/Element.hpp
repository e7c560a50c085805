#pragma once

// The element implementation of a model class: one field per stored
// descriptor, and every framework operation as a fold over the descriptors.

#include <cstdint>
#include <type_traits>

#include <boost/uuid/uuid.hpp>

#include "model/pattern/Descriptors.hpp"
#include "model/pattern/TreeBuilder.hpp"

namespace dashboard::model {

template <class P>
inline constexpr bool isStored = P::stored;

// The field of a stored descriptor; nothing for a derived one.
template <class P, bool = isStored<P>>
struct FieldOf {
    typename P::Field field;
};
template <class P>
struct FieldOf<P, false> {};

template <class I>
concept Generated = requires { typename I::Props; };

// The stored properties counted by a class's bit sets: its own and its
// generated superclasses'.
template <class Base>
constexpr std::uint32_t inheritedCount() {
    if constexpr (Generated<Base>) {
        return Base::propertyCount;
    } else {
        return 0;
    }
}

template <class X, class Base, class List = typename X::Properties>
class ElementImplOf;

// The implementation of class X over `Base` (the framework's element, or the
// implementation of X's generated superclass).
//
// The fold idiom, used throughout: `(P::f(...) || ...)` asks each descriptor
// in turn and stops at the first that answers true (the one whose property
// it is); `(P::g(...), ...)` runs a step for every descriptor in field order.
template <class X, class Base, class... Ps>
class ElementImplOf<X, Base, PropertyList<Ps...>> : public Base, private FieldOf<Ps>... {
    static_assert(CompileTimeSchema<typename PackageOfMember<X::classMember>::type>::template agrees<X::classMember,
                                                                                                   Ps...>());

public:
    using Props = PropertyList<Ps...>;
    // Stored properties of X, inherited ones included.
    static constexpr std::uint32_t propertyCount = inheritedCount<Base>() + (0u + ... + (isStored<Ps> ? 1u : 0u));

    class BuilderImpl;
    class Storage;
    template <class B>
    class BuilderBase;

    // Values at their defaults, collections empty.
    ElementImplOf(Model const& model, boost::uuids::uuid const& uuid)
        : Base(model, uuid), FieldOf<Ps>(initialField<Ps>(this))... {}

    // Values as given to the builder (their defaults where not given), empty
    // collections; `complete` and `cascadeCreation` do the rest.
    ElementImplOf(BuilderImpl const& values, boost::uuids::uuid const& uuid)
        : Base(values.baseArgument(), uuid), FieldOf<Ps>(builtField<Ps>(this, values))... {}

    ~ElementImplOf() override { this->markDeleting(); }

    kf::zero::meta::Class const& getMetaClass() const override { return X::metaClass(); }

    // --- typed access, by descriptor ----------------------------------------

    template <class P>
    decltype(auto) get() const {
        return P::get(self());
    }
    template <class P>
    decltype(auto) getMutable() const
        requires requires { typename P::Collection; }
    {
        return P::get(self());
    }
    template <class P>
    bool has() const {
        return P::has(self());
    }
    template <class P>
    void set(typename P::Argument const& value) {
        P::set(self(), value);
    }
    // Exchanges a single element without notification or bookkeeping.
    template <class P>
    void basicSet(typename P::Child const& element)
        requires requires(typename X::Impl& e, typename P::Child const& c) { P::basicSet(e, c); }
    {
        P::basicSet(self(), element);
    }

    // Creates an element from the wrapped builder in this element's model
    // (its child builders follow) and puts it into the containment P, in one
    // transaction.
    template <class P>
    typename P::Child createInto(typename P::Child::BuilderWrapper wrapper, boost::uuids::uuid const& uuid = {})
        requires requires(typename X::Impl& e, ModelElement::Builder& b) { P::createInto(e, b, boost::uuids::uuid()); }
    {
        ModelElement::Builder& builder = wrapper.get();
        setModelOfTree(builder, this->getModel());
        kf::zero::Transaction transaction = openTransaction(self(), false);  // several steps
        typename P::Child const child = P::createInto(self(), builder, uuid);
        transaction.commit(boost::none);
        return child;
    }

    // This element as the class's implementation, as the descriptors take it.
    typename X::Impl& self() noexcept { return static_cast<typename X::Impl&>(*this); }
    typename X::Impl const& self() const noexcept { return static_cast<typename X::Impl const&>(*this); }

    // A new handle on this element.
    X This() const { return X(const_cast<typename X::Impl*>(static_cast<typename X::Impl const*>(this))); }

    // The raw field of a descriptor, for the descriptors.
    template <class P>
    auto& field() noexcept {
        return static_cast<FieldOf<P>&>(*this).field;
    }
    template <class P>
    auto const& field() const noexcept {
        return static_cast<FieldOf<P> const&>(*this).field;
    }

    // --- creation ---------------------------------------------------------------

    // What the builder gave beyond the values, once the element exists:
    // primitive values, referred elements.
    void complete(BuilderImpl const& values) {
        if constexpr (Generated<Base>) {
            Base::complete(values.baseArgument());
        }
        (completeWith<Ps>(values), ...);
    }

    // Creates the children that the builder was given, in property order,
    // within the builder's creation.
    void cascadeCreation(BuilderImpl const& values) {
        (Ps::cascade(self(), values), ...);
        if constexpr (Generated<Base>) {
            Base::cascadeCreation(values.baseArgument());
        }
    }

    // --- reflection -------------------------------------------------------------

    bool hasPropertyValue(kf::zero::meta::Property const& property, Tag tag) const override {
        bool result = false;
        if (((Ps::is(property) && (result = Ps::has(self()), true)) || ...)) {
            return result;
        }
        return Base::hasPropertyValue(property, tag);
    }

    // The value is made in place by the descriptor whose property it is.
    kf::zero::Value getPropertyValue(kf::zero::meta::Property const& property, Tag tag) const override {
        return reflectFirst<Ps...>(property, tag);
    }

    void setPropertyValue(kf::zero::meta::Property const& property, kf::zero::Value const& value, Tag tag) override {
        if (!((Ps::is(property) && Ps::reflectSet(self(), value, tag)) || ...)) {
            Base::setPropertyValue(property, value, tag);
        }
    }

    kf::zero::meta::Property getPropertyByIndex(std::uint32_t index) const override {
        kf::zero::meta::Property result;
        if (((isStored<Ps> && Ps::index() == index && (result = Ps::property(), true)) || ...)) {
            return result;
        }
        return Base::getPropertyByIndex(index);
    }

    // --- the far ends of associations -------------------------------------------

    void inverseAdd(ModelElement const& element, kf::zero::meta::Property const& property) override {
        if (!((Ps::is(property) && Ps::inverseAdd(self(), element)) || ...)) {
            Base::inverseAdd(element, property);
        }
    }

    void inverseRemove(ModelElement const& element, kf::zero::meta::Property const& property) override {
        if (!((Ps::is(property) && Ps::inverseRemove(self(), element)) || ...)) {
            Base::inverseRemove(element, property);
        }
    }

    bool inverseContainsProxyTo(ModelElement const& element, kf::zero::meta::Property const& property) const override {
        bool result = false;
        if (((Ps::is(property) && Ps::inverseContainsProxyTo(self(), element, result)) || ...)) {
            return result;
        }
        return Base::inverseContainsProxyTo(element, property);
    }

    // --- lifecycle ----------------------------------------------------------------

    // Hands each collection to the framework's hook: the element collections,
    // then the primitive sequences, each group in field order.
    void invalidate() override {
        if (auto hook = ModelElement::Impl::m_callback) {
            (Ps::invalidate(self(), hook, 1), ...);
            (Ps::invalidate(self(), hook, 2), ...);
        }
        Base::invalidate();
    }

    void disassociateIncoming() override {
        (Ps::disassociateIncoming(self()), ...);
        Base::disassociateIncoming();
    }

    void convertReferencesToProxies(bool flag, boost::optional<kf::zero::ProxyId>& id) override {
        (Ps::convertReferencesToProxies(self(), flag, id), ...);
        Base::convertReferencesToProxies(flag, id);
    }

    void basicDisassociateAll() override {
        (Ps::basicDisassociateAll(self()), ...);
        Base::basicDisassociateAll();
    }

    // --- change snapshots ----------------------------------------------------------

    std::unique_ptr<ModelElement::Impl::Changes> createChanges() const override {
        return std::make_unique<ModelElement::Impl::Changes>(this->getUuid(), this->getModel(), this->getMetaClass(),
                                                             propertyCount);
    }

    std::unique_ptr<ModelElement::Impl::Storage> createStorage() const override {
        return std::make_unique<Storage>(this->getUuid(), this->getModel(), this->getMetaClass(), propertyCount + 1);
    }

    void copyValue(ModelElement::Impl::Storage& storage, std::uint32_t index) const override {
        auto& own = static_cast<Storage&>(storage);
        if (!((isStored<Ps> && Ps::index() == index && (snapshotInto<Ps>(own), true)) || ...)) {
            Base::copyValue(storage, index);
        }
    }

    void takeValue(ModelElement::Impl::Storage& storage, std::uint32_t index) override {
        auto& own = static_cast<Storage&>(storage);
        if (!((isStored<Ps> && Ps::index() == index && (takeInto<Ps>(own), true)) || ...)) {
            Base::takeValue(storage, index);
        }
    }

    void copyStateFromStorage(ModelElement::Impl::Storage const& storage) override {
        auto const& own = static_cast<Storage const&>(storage);
        (restoreFrom<Ps>(own), ...);
        Base::copyStateFromStorage(storage);
    }

    // The old values move back out of the snapshot.
    void takeStateFromStorage(ModelElement::Impl::Storage& storage) override {
        auto& own = static_cast<Storage&>(storage);
        (restoreTaking<Ps>(own), ...);
        if constexpr (Generated<Base>) {
            Base::takeStateFromStorage(storage);
        }
    }

protected:
    // Destroys what the element contains, in field order; the framework does
    // the rest.
    void doDestroy(bool flag, bool keepProxies) override {
        (Ps::destroy(self(), flag, keepProxies), ...);
        Base::doDestroy(flag, keepProxies);
    }

private:
    template <class... Rest>
    kf::zero::Value reflectFirst(kf::zero::meta::Property const& property, Tag tag) const {
        if constexpr (sizeof...(Rest) == 0) {
            return Base::getPropertyValue(property, tag);
        } else {
            return reflectFrom<Rest...>(property, tag);
        }
    }
    template <class P, class... Rest>
    kf::zero::Value reflectFrom(kf::zero::meta::Property const& property, Tag tag) const {
        if (P::is(property)) {
            return P::reflect(self(), tag);
        }
        return reflectFirst<Rest...>(property, tag);
    }

    template <class P>
    static FieldOf<P> initialField(ModelElement::Impl* owner) {
        if constexpr (isStored<P>) {
            return {P::initial(owner)};
        } else {
            return {};
        }
    }

    template <class P>
    static FieldOf<P> builtField(ModelElement::Impl* owner, BuilderImpl const& values) {
        if constexpr (isStored<P>) {
            return {P::built(owner, values.template stored<P>(), values.builder().isGiven(P::index()))};
        } else {
            return {};
        }
    }

    template <class P>
    void completeWith(BuilderImpl const& values) {
        if constexpr (isStored<P>) {
            P::complete(self(), values.template stored<P>(), values.builder().isGiven(P::index()));
        }
    }

    template <class P>
    void snapshotInto(Storage& storage) const {
        if constexpr (isStored<P>) {
            P::snapshot(self(), storage.template snapshot<P>());
        }
    }

    // A kind that can take its value says so with `take`; the others copy.
    template <class P>
    void takeInto(Storage& storage) {
        if constexpr (isStored<P>) {
            if constexpr (requires { P::take(self(), storage.template snapshot<P>()); }) {
                P::take(self(), storage.template snapshot<P>());
            } else {
                P::snapshot(self(), storage.template snapshot<P>());
            }
        }
    }

    // A kind whose field does not simply move back says so with
    // `restoreTaking`; the others move the snapshot into the field.
    template <class P>
    void restoreTaking(Storage& storage) {
        if constexpr (isStored<P>) {
            if (storage.changed().test(P::index())) {
                if constexpr (requires { P::restoreTaking(self(), storage.template snapshot<P>()); }) {
                    P::restoreTaking(self(), storage.template snapshot<P>());
                } else {
                    self().template field<P>() = std::move(storage.template snapshot<P>());
                }
            }
        }
    }

    template <class P>
    void restoreFrom(Storage const& storage) {
        if constexpr (isStored<P>) {
            if (storage.changed().test(P::index())) {
                P::restore(self(), storage.template snapshot<P>());
            }
        }
    }
};

}  // namespace dashboard::model
