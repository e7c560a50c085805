/*
 * Describes models by means of model elements: packages, types, properties, operations and enums
 * are elements too, each split into a handle and a nested Impl that holds the state. Callers keep
 * handles and reach the state through `->`; most setters just store a value or a handle to another
 * element. Members point up to their owners, and setParentEnum and setOperation also list the
 * element on the owner's side. The order here matters: the handle classes come first because the
 * Impl classes store handles by value, and the handles' inline members come last because their
 * casts need complete Impl classes.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/optional.hpp>

#include <kf0/Element.hpp>

namespace kf::zero {
// A declaration is enough for the unique_ptr in Package::Impl, as that class's constructor and
// destructor are defined out of line.
class AbstractOwnedCollection;
}

// The meta-model: meta elements are elements of the meta registry's model.
// Handles are counted and equal by implementation; empty ones test false.
namespace kf::zero::meta {

// Declares a handle that adds no data to its base. Its constructor and getImpl stay undefined here
// because Impl is still incomplete; KF0_META_HANDLE_MEMBERS supplies them further down.
#define KF0_META_HANDLE(Name, Base)                                                        \
    class Name : public Base {                                                             \
    public:                                                                                \
        class Impl;                                                                        \
        Name() noexcept = default;                                                         \
        explicit Name(Impl* impl) noexcept;                                                \
        Impl* getImpl() const noexcept;                                                    \
        Impl* operator->() const noexcept { return getImpl(); }                            \
    };

class NamedElement : public ModelElement {
public:
    // Hides the Impl of ModelElement, as every handle below hides its base's. The static type of a
    // handle therefore decides which Impl `->` gives: a Class seen through a NamedElement
    // reference offers only the members of NamedElement::Impl.
    class Impl;
    NamedElement() noexcept = default;
    explicit NamedElement(Impl* impl) noexcept;
    Impl* getImpl() const noexcept;
    // The handle must not be empty when a member is used through this; test it first where a link
    // may be unset.
    Impl* operator->() const noexcept { return getImpl(); }
};

// Written out in full because the macro has no room for the extra create.
class Package : public NamedElement {
public:
    class Impl;
    Package() noexcept = default;
    explicit Package(Impl* impl) noexcept;
    Impl* getImpl() const noexcept;
    Impl* operator->() const noexcept { return getImpl(); }

    // A new unnamed package in the model.
    static Package create(Model const& model, boost::uuids::uuid const& uuid);
};

// A base class must be complete before another derives from it, so each line has to follow the one
// that declares its base.
KF0_META_HANDLE(Type, NamedElement)
KF0_META_HANDLE(Class, Type)
KF0_META_HANDLE(DataType, Type)
KF0_META_HANDLE(PrimitiveType, DataType)
KF0_META_HANDLE(Enum, DataType)
KF0_META_HANDLE(EnumLiteral, NamedElement)
KF0_META_HANDLE(TypedElement, NamedElement)
KF0_META_HANDLE(Property, TypedElement)
KF0_META_HANDLE(Operation, TypedElement)
KF0_META_HANDLE(Argument, TypedElement)

#undef KF0_META_HANDLE

class NamedElement::Impl : public ModelElement::Impl {
public:
    // The reference is good only while the element lives and keeps this name; copy the string to
    // hold it across a setName.
    std::u16string const& getName() const noexcept { return m_name; }
    virtual void setName(std::u16string name) { m_name = std::move(name); }

    // Dotted name through the owners; an unnamed owner adds nothing.
    virtual std::u16string getQualifiedName() const;

    bool getIsTobsHidden() const noexcept { return m_tobsHidden; }
    void setIsTobsHidden(bool hidden) noexcept { m_tobsHidden = hidden; }

protected:
    // Protected, as in Type::Impl and TypedElement::Impl: these three serve only as bases of more
    // specific elements.
    Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name);

private:
    std::u16string m_name;
    bool m_tobsHidden = false;
};

class Package::Impl : public NamedElement::Impl {
public:
    void basicDisassociateAll() override;
    Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name = {});
    // Defined out of line because destroying m_importedURIs needs the full
    // AbstractOwnedCollection, which is only declared in this header.
    ~Impl() override;

    // The package's primitive sequence of imported namespace URIs, made on
    // first use as a sequence of the given class.
    template <class Sequence>
    Sequence& getImportedPackageURIsMutable() {
        // The first call decides the class of the sequence and later calls return the same object.
        // Should the constructor throw, the pointer stays null and the next call tries again.
        if (!m_importedURIs) {
            m_importedURIs.reset(new Sequence(collectionTag(), this, nullptr));
        }
        // The cast is unchecked, so every caller must name the same Sequence class as the first
        // one did; another would be undefined behaviour.
        return static_cast<Sequence&>(*m_importedURIs);
    }

    std::u16string getQualifiedName() const override;

    std::u16string const& getUri() const noexcept { return m_uri; }
    void setUri(std::u16string uri) { m_uri = std::move(uri); }

    Package const& getParentPackage() const noexcept { return m_parent; }
    // Links one way only: a package keeps no list of its children, so there is nothing to update
    // in the parent.
    void setParentPackage(Package const& parent) { m_parent = parent; }

private:
    std::u16string m_uri;
    Package m_parent;
    std::unique_ptr<AbstractOwnedCollection> m_importedURIs;
};

class Type::Impl : public NamedElement::Impl {
public:
    void basicDisassociateAll() override;
    // The qualified name given at creation, else the owning package's
    // qualified name and the type's name.
    std::u16string getQualifiedName() const override;
    void setQualifiedName(std::u16string name) { m_qualifiedName = std::move(name); }

    // True when this type is `other` (by identity); classes also conform to
    // every class they derive from.
    virtual bool conformsTo(Type const& other) const;

    Package const& getOwningPackage() const noexcept { return m_package; }
    void setOwningPackage(Package const& package) { m_package = package; }

protected:
    Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name);

private:
    // Separate from the name: setName does not touch it, so whoever renames a type that has a
    // stored qualified name must set this as well.
    std::u16string m_qualifiedName;
    Package m_package;
};

class Class::Impl : public Type::Impl {
public:
    void basicDisassociateAll() override;
    Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name, bool isAbstract = false);

    // With C derived from B and B from A, C conforms to A, B and itself, while A does not conform
    // to C.
    bool conformsTo(Type const& other) const override;

    bool getIsAbstract() const noexcept { return m_abstract; }
    void setIsAbstract(bool value) noexcept { m_abstract = value; }

    std::vector<Class> const& getSuperclasses() const noexcept { return m_superclasses; }
    // Adds a direct superclass.
    void setSuperclass(Class const& superclass);

private:
    // Has no initialiser here, so each constructor must set it; the same holds for EnumLiteral's
    // m_value and for Property's m_valueFlags and m_composite.
    bool m_abstract;
    // Direct superclasses only; the more distant ones are reached through each superclass's own
    // list. The handles are counted, so a class keeps its superclasses alive.
    std::vector<Class> m_superclasses;
};

class DataType::Impl : public Type::Impl {
public:
    // Public, unlike the constructor of Type::Impl, so a plain data type can exist without being a
    // primitive type or an enum.
    Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name);
};

class PrimitiveType::Impl : public DataType::Impl {
public:
    Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name);
};

class Enum::Impl : public DataType::Impl {
public:
    Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name);

    PrimitiveType const& getUnderlyingType() const noexcept { return m_underlying; }
    void setUnderlyingType(PrimitiveType const& type) { m_underlying = type; }

    // The literals by name, ascending.
    std::map<std::u16string, EnumLiteral> const& getLiterals() const noexcept { return m_literals; }
    // The literal with this value, or with this public identifier, or an
    // empty handle.
    EnumLiteral getLiteral(std::int32_t value) const;
    EnumLiteral getLiteralByPublicIdentifier(std::u16string_view id) const;

    // Also drops the list of literals, which refer back to the enum.
    void basicDisassociateAll() override;

private:
    // Lets EnumLiteral::Impl enter itself in m_literals when its parent is set; the enum offers no
    // public way to add a literal.
    friend class EnumLiteral::Impl;
    PrimitiveType m_underlying;
    // Ordered by UTF-16 code unit and not by value, so `B` (0x42) comes before `a` (0x61). A name
    // can be listed once only. Each literal holds a counted handle back to the enum, a ring that
    // keeps both alive until one side lets go.
    std::map<std::u16string, EnumLiteral> m_literals;
};

class EnumLiteral::Impl : public NamedElement::Impl {
public:
    void basicDisassociateAll() override;
    Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name, std::int32_t value);

    std::u16string getQualifiedName() const override;

    std::int32_t getValue() const noexcept { return m_value; }
    // An empty optional means the literal has no public identifier, which differs from having an
    // empty string as one.
    boost::optional<std::u16string> const& getPublicIdentifier() const noexcept { return m_publicId; }
    void setPublicIdentifier(boost::optional<std::u16string> id) { m_publicId = std::move(id); }

    Enum const& getParentEnum() const noexcept { return m_enum; }
    // Also lists the literal in the enum.
    void setParentEnum(Enum const& parent);

private:
    std::int32_t m_value;
    boost::optional<std::u16string> m_publicId;
    Enum m_enum;
};

class TypedElement::Impl : public NamedElement::Impl {
public:
    void basicDisassociateAll() override;
    Type const& getType() const noexcept { return m_type; }
    void setType(Type const& type) { m_type = type; }

    bool getIsOrdered() const noexcept { return m_ordered; }
    void setIsOrdered(bool value) noexcept { m_ordered = value; }

    std::int64_t getLower() const noexcept { return m_lower; }
    void setLower(std::int64_t value) noexcept { m_lower = value; }
    // -1 stands for unbounded.
    std::int64_t getUpper() const noexcept { return m_upper; }
    // Stored unchecked, also against the lower bound. Code that compares a count with the upper
    // bound must test for -1 first: otherwise 3 elements would seem too many for an unbounded one,
    // since 3 > -1.
    void setUpper(std::int64_t value) noexcept { m_upper = value; }

protected:
    Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name);

private:
    Type m_type;
    bool m_ordered = false;
    // With the upper bound of 1 below, a new typed element starts as 0..1: at most one value, and
    // none required.
    std::int64_t m_lower = 0;
    std::int64_t m_upper = 1;
};

class Property::Impl : public TypedElement::Impl {
public:
    void basicDisassociateAll() override;
    // The value flags and the composite flag have no setters, so they must be right at
    // construction.
    Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name, std::uint32_t valueFlags = 1,
         bool composite = false);

    std::u16string getQualifiedName() const override;

    Type const& getOwningType() const noexcept { return m_owner; }
    // Records the owner and nothing else; the property's index is a separate call to
    // setPropertyIndex.
    void setOwningType(Type const& owner) { m_owner = owner; }

    std::uint32_t getValueFlags() const noexcept { return m_valueFlags; }
    bool getIsComposite() const noexcept { return m_composite; }

    bool getIsUnique() const noexcept { return m_unique; }
    void setIsUnique(bool value) noexcept { m_unique = value; }

    bool getIsDerived() const noexcept { return m_derived; }
    void setIsDerived(bool value) noexcept { m_derived = value; }
    bool getIsReadOnly() const noexcept { return m_readOnly; }
    void setIsReadOnly(bool value) noexcept { m_readOnly = value; }
    bool getIsTransient() const noexcept { return m_transient; }
    void setIsTransient(bool value) noexcept { m_transient = value; }

    // The default as text; empty when the property has none.
    boost::optional<std::u16string> const& getDefaultValue() const noexcept { return m_default; }
    // Kept as text and not checked against the property's type here. An empty string is a default
    // too, distinct from no default.
    void setDefaultValue(boost::optional<std::u16string> value) { m_default = std::move(value); }

    Property const& getOpposite() const noexcept { return m_opposite; }
    // Sets this side only; the other property needs its own call to point back.
    void setOpposite(Property const& opposite) { m_opposite = opposite; }

    // Whether the property may not refer into other models.
    bool getIsCrossModelRestricted() const noexcept { return m_crossModelRestricted; }
    void setIsCrossModelRestricted(bool value) noexcept { m_crossModelRestricted = value; }

    // The property of the element class that keys this property's elements.
    Property const& getQualifiedBy() const noexcept { return m_qualifiedBy; }
    void setQualifiedBy(Property const& qualifier) { m_qualifiedBy = qualifier; }
    bool getIsQualificationUnique() const noexcept { return m_qualificationUnique; }
    void setIsQualificationUnique(bool value) noexcept { m_qualificationUnique = value; }

    // The 1-based index within the owning class; 0 when it has none.
    std::uint32_t getPropertyIndex() const noexcept { return m_index; }
    // Subtract 1 to use it as an array position, but test for 0 first: the type is unsigned, so 0
    // - 1 wraps round to 4294967295.
    void setPropertyIndex(std::uint32_t index) noexcept { m_index = index; }

private:
    Type m_owner;
    std::uint32_t m_valueFlags;
    bool m_composite;
    bool m_unique = false;
    bool m_crossModelRestricted = false;
    bool m_qualificationUnique = false;
    bool m_derived = false;
    bool m_readOnly = false;
    bool m_transient = false;
    boost::optional<std::u16string> m_default;
    Property m_qualifiedBy;
    // Two properties that name each other as opposites form a ring of counted handles, which must
    // be broken before either can be freed.
    Property m_opposite;
    std::uint32_t m_index = 0;
};

class Operation::Impl : public TypedElement::Impl {
public:
    void basicDisassociateAll() override;
    Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name);

    std::u16string getQualifiedName() const override;

    Type const& getOwningType() const noexcept { return m_owner; }
    void setOwningType(Type const& owner) { m_owner = owner; }

    bool getIsAbstract() const noexcept { return m_abstract; }
    void setIsAbstract(bool value) noexcept { m_abstract = value; }
    bool getIsStatic() const noexcept { return m_static; }
    void setIsStatic(bool value) noexcept { m_static = value; }
    bool getIsPublic() const noexcept { return m_public; }
    void setIsPublic(bool value) noexcept { m_public = value; }
    bool getIsEvent() const noexcept { return m_event; }
    void setIsEvent(bool value) noexcept { m_event = value; }

    // The arguments in the order they were bound to the operation.
    std::vector<Argument> const& getArguments() const noexcept { return m_arguments; }

private:
    // Lets Argument::Impl append itself to m_arguments from setOperation; getArguments gives read
    // access only.
    friend class Argument::Impl;
    Type m_owner;
    bool m_abstract = false;
    bool m_static = false;
    bool m_public = false;
    bool m_event = false;
    // The position of an argument follows from the order of the setOperation calls, so bind
    // arguments in the order of the signature.
    std::vector<Argument> m_arguments;
};

class Argument::Impl : public TypedElement::Impl {
public:
    void basicDisassociateAll() override;
    Impl(Model const& model, boost::uuids::uuid const& uuid, std::u16string name);

    Operation const& getOperation() const noexcept { return m_operation; }
    // Also lists the argument in the operation.
    void setOperation(Operation const& operation);

    bool getIsInput() const noexcept { return m_input; }
    void setIsInput(bool value) noexcept { m_input = value; }

private:
    Operation m_operation;
    // False until set, so an input argument has to be marked explicitly.
    bool m_input = false;
};

// Handle members, defined once the implementations are complete.
inline NamedElement::NamedElement(Impl* impl) noexcept : ModelElement(impl) {}
// An unchecked downcast. It holds because a handle is built from a pointer to its own Impl class
// or a class derived from it.
inline NamedElement::Impl* NamedElement::getImpl() const noexcept { return static_cast<Impl*>(m_impl); }

#define KF0_META_HANDLE_MEMBERS(Name, Base)                                                  \
    inline Name::Name(Impl* impl) noexcept : Base(impl) {}                                   \
    inline Name::Impl* Name::getImpl() const noexcept { return static_cast<Impl*>(m_impl); }

// Every handle declared through KF0_META_HANDLE needs a line here, as does Package; without it the
// constructor and getImpl stay undefined and their users fail to link.
KF0_META_HANDLE_MEMBERS(Package, NamedElement)
KF0_META_HANDLE_MEMBERS(Type, NamedElement)
KF0_META_HANDLE_MEMBERS(Class, Type)
KF0_META_HANDLE_MEMBERS(DataType, Type)
KF0_META_HANDLE_MEMBERS(PrimitiveType, DataType)
KF0_META_HANDLE_MEMBERS(Enum, DataType)
KF0_META_HANDLE_MEMBERS(EnumLiteral, NamedElement)
KF0_META_HANDLE_MEMBERS(TypedElement, NamedElement)
KF0_META_HANDLE_MEMBERS(Property, TypedElement)
KF0_META_HANDLE_MEMBERS(Operation, TypedElement)
KF0_META_HANDLE_MEMBERS(Argument, TypedElement)

#undef KF0_META_HANDLE_MEMBERS

}  // namespace kf::zero::meta
