/*
 * Implements the elements that describe a metamodel, such as packages, classes, enums, properties
 * and operations. They refer to one another through handles, upwards to an owner and, for enums
 * and operations, downwards to literals or arguments. A qualified name is built on request by
 * climbing the owner handles, unless a type has one stored. Because such handles can form cycles,
 * the basicDisassociateAll methods reset them when an element ends.
 */
#include <kf0/Meta.hpp>

#include <kf0/Collections.hpp>

namespace kf::zero::meta {

namespace {

// Avoids a stray dot when one side is missing: "a" and "b" give "a.b", while an empty prefix with
// "b" gives "b".
std::u16string join(std::u16string prefix, std::u16string const& name) {
    if (prefix.empty()) {
        return name;
    }
    if (name.empty()) {
        return prefix;
    }
    prefix += u'.';
    prefix += name;
    return prefix;
}

template <class Handle>
std::u16string qualifiedNameOf(Handle const& owner) {
    // An unset owner yields an empty prefix, which ends the climb: package "b" under root "a" asks
    // "a", whose parent is unset, and becomes "a.b".
    return owner.getImpl() ? owner.getImpl()->getQualifiedName() : std::u16string();
}

}  // namespace

NamedElement::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name)
    : ModelElement::Impl(model, uuid), m_name(std::move(name)) {}

std::u16string NamedElement::Impl::getQualifiedName() const {
    return getName();
}

Package::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name)
    : NamedElement::Impl(model, uuid, std::move(name)) {}

Package::Impl::~Impl() = default;

Package Package::create(Model const& model, boost::uuids::uuid const& uuid) {
    return Package(new Impl(model, uuid));
}

std::u16string Package::Impl::getQualifiedName() const {
    return join(qualifiedNameOf(m_parent), getName());
}

Type::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name)
    : NamedElement::Impl(model, uuid, std::move(name)) {}

std::u16string Type::Impl::getQualifiedName() const {
    // A stored name wins and the package is not asked, so such a type keeps its qualified name
    // after m_package is reset.
    if (!m_qualifiedName.empty()) {
        return m_qualifiedName;
    }
    return join(qualifiedNameOf(m_package), getName());
}

bool Type::Impl::conformsTo(Type const& other) const {
    // Identity decides, not name or UUID; an empty handle has a null Impl and so does not match.
    return other.getImpl() == this;
}

Class::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name, bool isAbstract)
    : Type::Impl(model, uuid, std::move(name)), m_abstract(isAbstract) {}

bool Class::Impl::conformsTo(Type const& other) const {
    if (Type::Impl::conformsTo(other)) {
        return true;
    }
    // Searches depth first up the superclasses. The graph must be free of cycles, or a failing
    // search would not end; a class reachable by two paths may be visited twice.
    for (Class const& superclass : m_superclasses) {
        if (superclass.getImpl() && superclass.getImpl()->conformsTo(other)) {
            return true;
        }
    }
    return false;
}

void Class::Impl::setSuperclass(Class const& superclass) {
    // Adds to the list, so repeated calls give a class several superclasses.
    m_superclasses.push_back(superclass);
}

DataType::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name)
    : Type::Impl(model, uuid, std::move(name)) {}

PrimitiveType::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name)
    : DataType::Impl(model, uuid, std::move(name)) {}

Enum::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name)
    : DataType::Impl(model, uuid, std::move(name)) {}

EnumLiteral Enum::Impl::getLiteral(std::int32_t value) const {
    // Literals are keyed by name, so finding a value takes a linear walk; if two share a value,
    // the first in iteration order is returned.
    for (auto const& [name, literal] : m_literals) {
        if (literal->getValue() == value) {
            return literal;
        }
    }
    return {};
}

EnumLiteral Enum::Impl::getLiteralByPublicIdentifier(std::u16string_view id) const {
    for (auto const& [name, literal] : m_literals) {
        // A literal without a public identifier is passed over; testing for one first keeps it
        // from being dereferenced.
        if (literal->getPublicIdentifier() && *literal->getPublicIdentifier() == id) {
            return literal;
        }
    }
    return {};
}

void Enum::Impl::basicDisassociateAll() {
    // The enum holds its literals and they hold the enum through m_enum, so clearing the map
    // breaks that cycle.
    m_literals.clear();
    m_underlying.reset();
    DataType::Impl::basicDisassociateAll();
}

EnumLiteral::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name, std::int32_t value)
    : NamedElement::Impl(model, uuid, std::move(name)), m_value(value) {}

std::u16string EnumLiteral::Impl::getQualifiedName() const {
    return join(qualifiedNameOf(m_enum), getName());
}

void EnumLiteral::Impl::setParentEnum(Enum const& parent) {
    if (parent.getImpl()) {
        // The name is the key, so a second literal of the same name replaces the first in the
        // enum.
        parent.getImpl()->m_literals.insert_or_assign(getName(), EnumLiteral(this));
    }
    m_enum = parent;
}

TypedElement::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name)
    : NamedElement::Impl(model, uuid, std::move(name)) {}

Property::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name, std::uint32_t valueFlags,
                     bool composite)
    : TypedElement::Impl(model, uuid, std::move(name)), m_valueFlags(valueFlags), m_composite(composite) {}

std::u16string Property::Impl::getQualifiedName() const {
    return join(qualifiedNameOf(m_owner), getName());
}

Operation::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name)
    : TypedElement::Impl(model, uuid, std::move(name)) {}

std::u16string Operation::Impl::getQualifiedName() const {
    return join(qualifiedNameOf(m_owner), getName());
}

Argument::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name)
    : TypedElement::Impl(model, uuid, std::move(name)) {}

void Argument::Impl::setOperation(Operation const& operation) {
    if (operation.getImpl()) {
        // Arguments end up listed in the order of these calls.
        operation->m_arguments.emplace_back(this);
    }
    m_operation = operation;
}

// A destroyed meta element lets go of the elements it refers to, which may
// refer back to it.
void Package::Impl::basicDisassociateAll() {
    m_parent.reset();
    m_importedURIs.reset();
}

void Type::Impl::basicDisassociateAll() {
    m_package.reset();
}

void Class::Impl::basicDisassociateAll() {
    m_superclasses.clear();
    Type::Impl::basicDisassociateAll();
}

void EnumLiteral::Impl::basicDisassociateAll() {
    m_enum.reset();
}

void TypedElement::Impl::basicDisassociateAll() {
    m_type.reset();
}

void Property::Impl::basicDisassociateAll() {
    // Two opposite properties may hold each other, and an owner may hold its property; resetting
    // this side breaks such cycles.
    m_owner.reset();
    m_qualifiedBy.reset();
    m_opposite.reset();
    TypedElement::Impl::basicDisassociateAll();
}

void Operation::Impl::basicDisassociateAll() {
    m_owner.reset();
    m_arguments.clear();
    TypedElement::Impl::basicDisassociateAll();
}

void Argument::Impl::basicDisassociateAll() {
    m_operation.reset();
    TypedElement::Impl::basicDisassociateAll();
}

}  // namespace kf::zero::meta
