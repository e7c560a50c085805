#pragma once

// A small meta-package of the tests' own, built with the registry API that
// the library uses: a class Base, a class Derived of it, an unrelated class
// Other, properties of several types, and the library's registered value
// types (Context, ValueType, ResultStatus) where the registry lacks them.

#include <boost/uuid/uuid.hpp>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/Query.hpp>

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

}  // namespace testmodel
