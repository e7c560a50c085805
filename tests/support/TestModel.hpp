#pragma once

// A small meta-package of the tests' own, built with the registry API that
// the library uses: a class Base, a class Derived of it, an unrelated class
// Other, properties of several types, a Holder that contains Base elements
// and references Peers through an opposite pair, and the library's
// registered value types (Context, ValueType, ResultStatus) where the
// meta-model of the library.

#include <cstdint>
#include <memory>

#include <boost/uuid/uuid.hpp>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/Query.hpp>

#include "collections/ElementMap.hpp"
#include "collections/ElementSequence.hpp"
#include "runtime/QueryTerms.hpp"

namespace testmodel {

struct MetaPackage {
    kf::zero::meta::Package package;
    kf::zero::meta::Class base;
    kf::zero::meta::Class derived;
    kf::zero::meta::Class other;
    kf::zero::meta::Property baseName;     // String
    kf::zero::meta::Property baseWeight;   // Real
    kf::zero::meta::Property baseLink;     // Base
    kf::zero::meta::Property derivedLink;  // Derived
    kf::zero::meta::Class holder;
    kf::zero::meta::Class peer;
    kf::zero::meta::Property holderChildren;  // Base, composite, index 1
    kf::zero::meta::Property holderPeers;     // Peer, unique, opposite peerHolders, index 2
    kf::zero::meta::Property peerHolders;     // Holder, unique, opposite holderPeers, index 1
    kf::zero::meta::Class keyed;
    kf::zero::meta::Property keyedKey;       // String, index 1
    kf::zero::meta::Property keyedCode;      // StdString, index 2
    kf::zero::meta::Property holderEntries;  // Keyed by Key, composite, index 3
    kf::zero::meta::Property holderCodes;    // Keyed by Code, composite, index 4
    kf::zero::meta::Type context;
    kf::zero::meta::Type valueType;
    kf::zero::meta::Type resultStatus;
};

MetaPackage const& meta();

class Base : public kf::zero::ModelElement {
public:
    class Impl;
    class Constrainables;
    Base() noexcept = default;
    explicit Base(Impl* impl) noexcept;
    static kf::zero::meta::Class const& metaClass() { return meta().base; }
    static Base create(kf::zero::Model const& model, boost::uuids::uuid const& uuid = {});

    // Static query term of the Name property.
    static kf::zero::query::ConstrainableWithAttachment<std::u16string, kf::zero::query::MetaclassAttachment<Base>>&
    name();
};

// The term set of Base, built as the generated classes build theirs.
class Base::Constrainables : public kf::zero::ModelElement::Constrainables {
public:
    using Query = kf::zero::query::AbstractQuery;
    using Mode = kf::zero::query::SearchClassMatchMode;
    using Attachment = kf::zero::query::InstanceAttachment;

    explicit Constrainables(std::pair<Query&, Mode const> const& queryAndMode)
        : Constrainables(queryAndMode.first, Base::metaClass(), queryAndMode.second) {}
    Constrainables(Query& query, kf::zero::meta::Class const& cls, Mode mode)
        : ModelElement::Constrainables(query, cls, mode),
          name(Attachment(*this), meta().baseName),
          link(Attachment(*this), meta().baseLink) {}

    kf::zero::query::ConstrainableWithAttachment<std::u16string, Attachment> name;
    kf::zero::query::ConstrainableRelationWithAttachment<Base, Attachment> link;
};

class Derived : public Base {
public:
    class Impl;
    Derived() noexcept = default;
    explicit Derived(Impl* impl) noexcept;
    static kf::zero::meta::Class const& metaClass() { return meta().derived; }
    static Derived create(kf::zero::Model const& model, boost::uuids::uuid const& uuid = {});
};

class Other : public kf::zero::ModelElement {
public:
    class Impl;
    Other() noexcept = default;
    explicit Other(Impl* impl) noexcept;
    static kf::zero::meta::Class const& metaClass() { return meta().other; }
    static Other create(kf::zero::Model const& model, boost::uuids::uuid const& uuid = {});
};

class Holder : public kf::zero::ModelElement {
public:
    class Impl;
    Holder() noexcept = default;
    explicit Holder(Impl* impl) noexcept;
    static kf::zero::meta::Class const& metaClass() { return meta().holder; }
    static Holder create(kf::zero::Model const& model, boost::uuids::uuid const& uuid = {});
    Impl* operator->() const noexcept;
};

class Peer : public kf::zero::ModelElement {
public:
    class Impl;
    Peer() noexcept = default;
    explicit Peer(Impl* impl) noexcept;
    static kf::zero::meta::Class const& metaClass() { return meta().peer; }
    static Peer create(kf::zero::Model const& model, boost::uuids::uuid const& uuid = {});
    Impl* operator->() const noexcept;
};

// An element that maps key by either of two properties.
class Keyed : public kf::zero::ModelElement {
public:
    class Impl;
    Keyed() noexcept = default;
    explicit Keyed(Impl* impl) noexcept;
    static kf::zero::meta::Class const& metaClass() { return meta().keyed; }
    static Keyed create(kf::zero::Model const& model, std::u16string key = {}, std::string code = {});
    Impl* operator->() const noexcept;
};

// The tag with which element implementations construct collections, for
// tests that construct collections of their own.
kf::zero::CollectionPrivateTag collectionTag();

class Base::Impl : public kf::zero::ModelElement::Impl {
public:
    Impl(kf::zero::Model const& model, boost::uuids::uuid const& uuid) : ModelElement::Impl(model, uuid) {}
    kf::zero::meta::Class const& getMetaClass() const override { return Base::metaClass(); }
};

class Derived::Impl : public Base::Impl {
public:
    using Base::Impl::Impl;
    kf::zero::meta::Class const& getMetaClass() const override { return Derived::metaClass(); }
};

class Other::Impl : public kf::zero::ModelElement::Impl {
public:
    Impl(kf::zero::Model const& model, boost::uuids::uuid const& uuid) : ModelElement::Impl(model, uuid) {}
    kf::zero::meta::Class const& getMetaClass() const override { return Other::metaClass(); }
};

// Owns two sequences, as generated classes do: Children (composite) and
// Peers (the Holders end of each Peer is its opposite); an abandoned
// transaction puts them back.
class Holder::Impl : public kf::zero::ModelElement::Impl {
public:
    Impl(kf::zero::Model const& model, boost::uuids::uuid const& uuid);
    kf::zero::meta::Class const& getMetaClass() const override { return Holder::metaClass(); }
    kf::zero::Value getPropertyValue(kf::zero::meta::Property const& property, ReflectionPrivateTag tag) const override;
    void inverseAdd(kf::zero::ModelElement const& owner, kf::zero::meta::Property const& property) override;
    void inverseRemove(kf::zero::ModelElement const& owner, kf::zero::meta::Property const& property) override;
    bool inverseContainsProxyTo(kf::zero::ModelElement const& owner,
                                kf::zero::meta::Property const& property) const override;
    void disassociateIncoming() override;
    void basicDisassociateAll() override;
    // Change tracking: the old contents of the collections, by index.
    std::unique_ptr<Storage> createStorage() const override;
    void copyValue(Storage& storage, std::uint32_t index) const override;
    void copyStateFromStorage(Storage const& storage) override;
    // The collection of the property with the index, or null; and an empty
    // one of its kind without an owner.
    kf::zero::ReferenceCollection* collectionAt(std::uint32_t index) const;
    std::unique_ptr<kf::zero::ReferenceCollection> blankCollection(std::uint32_t index) const;

    kf::zero::ElementSequence<Base> children;
    kf::zero::ElementSequence<Peer> peers;
    kf::zero::ElementMap<std::u16string, Keyed> entries;
    kf::zero::ElementMap<std::string, Keyed> codes;
};

// Its key setters re-key the element in the holder's map that contains it.
class Keyed::Impl : public kf::zero::ModelElement::Impl {
public:
    Impl(kf::zero::Model const& model, boost::uuids::uuid const& uuid) : ModelElement::Impl(model, uuid) {}
    kf::zero::meta::Class const& getMetaClass() const override { return Keyed::metaClass(); }

    std::u16string const& getKey() const noexcept { return key; }
    std::string const& getCode() const noexcept { return code; }
    void setKey(std::u16string const& value);
    void setCode(std::string const& value);

    std::u16string key;
    std::string code;
};

class Peer::Impl : public kf::zero::ModelElement::Impl {
public:
    Impl(kf::zero::Model const& model, boost::uuids::uuid const& uuid);
    kf::zero::meta::Class const& getMetaClass() const override { return Peer::metaClass(); }
    kf::zero::Value getPropertyValue(kf::zero::meta::Property const& property, ReflectionPrivateTag tag) const override;
    void inverseAdd(kf::zero::ModelElement const& owner, kf::zero::meta::Property const& property) override;
    void inverseRemove(kf::zero::ModelElement const& owner, kf::zero::meta::Property const& property) override;
    bool inverseContainsProxyTo(kf::zero::ModelElement const& owner,
                                kf::zero::meta::Property const& property) const override;
    void disassociateIncoming() override;
    void basicDisassociateAll() override;
    // Change tracking: the old contents of the collections, by index.
    std::unique_ptr<Storage> createStorage() const override;
    void copyValue(Storage& storage, std::uint32_t index) const override;
    void copyStateFromStorage(Storage const& storage) override;
    // The collection of the property with the index, or null; and an empty
    // one of its kind without an owner.
    kf::zero::ReferenceCollection* collectionAt(std::uint32_t index) const;
    std::unique_ptr<kf::zero::ReferenceCollection> blankCollection(std::uint32_t index) const;

    kf::zero::ElementSequence<Holder> holders;
};

inline Holder::Impl* Holder::operator->() const noexcept {
    return static_cast<Impl*>(m_impl);
}

inline Peer::Impl* Peer::operator->() const noexcept {
    return static_cast<Impl*>(m_impl);
}

inline Keyed::Impl* Keyed::operator->() const noexcept {
    return static_cast<Impl*>(m_impl);
}

// A proxy of class X in the model, standing for the element that the model
// binds to `id`.
template <class X>
X makeProxy(kf::zero::Model const& model, kf::zero::ProxyId id) {
    X proxy = X::create(model);
    proxy.getImpl()->makeProxy(std::move(id));
    return proxy;
}

}  // namespace testmodel
