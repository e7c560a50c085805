/*
 * Expands meta/Schema.def several times, with other DM_ macros each time, into element numbers, an
 * array of property rows, a list of class numbers and a map from meta-package members to numbers.
 * The CompileTimeSchema specialization at the end passes a class's meta element and descriptors to
 * agrees(). From there numberOf and rowOf lead from a descriptor to its row, and static_asserts
 * compare the two. All of it is constant evaluation, so a mismatch stops the build and costs
 * nothing at run time.
 */
#pragma once

// The schema table as constants, so that a class's descriptor list is checked
// against it when the class is compiled: the descriptors cover exactly the
// meta-class's properties, in field order, each of the right kind, type and
// key role.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include <boost/uuid/uuid.hpp>

#include "model/data/Declarations.hpp"
#include "model/pattern/MetaSource.hpp"

// This declaration is not enough for the numberOf specializations below: they take addresses of
// members and need the complete class. The package header therefore includes this file after its
// class definition.
class MetaPackageDashboard_datamodel;

namespace dqx::gdb {
// A declaration suffices, since typeOf only compares the type by std::is_same_v.
class QueryConfiguration;
}

namespace dashboard::meta::schema {

// The number of every meta element, by its handle.
namespace row {
// Arguments, primitive types and literals get no constant here, as no check refers to them.
#define DM_PACKAGE(number, handle, ...) inline constexpr int handle = number;
#define DM_CLASS(number, handle, ...) inline constexpr int handle = number;
#define DM_PROPERTY(number, handle, ...) inline constexpr int handle = number;
#define DM_OPERATION(number, handle, ...) inline constexpr int handle = number;
#define DM_DATATYPE(number, handle, ...) inline constexpr int handle = number;
#define DM_ENUM(number, handle, ...) inline constexpr int handle = number;
#include "meta/Schema.def"
}  // namespace row

// A type as the schema names it: by registered name or by element number.
struct TypeRef {
    std::string_view registry;
    // 0 when the type is named by registry; a TypeRef with both parts empty stands for no type,
    // qualifier or opposite.
    int member = 0;
    friend constexpr bool operator==(TypeRef const&, TypeRef const&) = default;
};

// One property of the schema; owner, qualifiedBy and opposite hold element numbers, with 0 for no
// qualifier or no opposite.
struct PropertyRow {
    int number;
    int owner;
    // The value 1 selects the single-valued kinds in kindOf; any other value selects the map and
    // sequence kinds.
    std::uint32_t valueFlags;
    bool composite;
    // The field index; DescriptorAgrees requires 0 for exactly those descriptors that are not
    // stored.
    std::uint32_t index;
    bool derived;
    TypeRef type;
    int qualifiedBy;
    int opposite;
};

// These give the table's type, qualifier and opposite arguments the form of a TypeRef, so that
// qualifier.member is a number for MEMBER and 0 for NONE. They are undefined again once the arrays
// are built.
#define REGISTRY(text) TypeRef{text, 0}
#define MEMBER(handle) TypeRef{{}, row::handle}
#define MODEL_ELEMENT TypeRef{"ModelElement", 0}
#define NONE TypeRef{}
inline constexpr PropertyRow properties[] = {
#define DM_PROPERTY(number, handle, owner, name, flags, composite, ordered, unique, def, index, hidden, derived, type, \
                    qualifier, opposite, uuid)                                                                       \
    PropertyRow{number, row::owner, flags, composite, index, derived, type, qualifier.member, opposite.member},
#include "meta/Schema.def"
};

inline constexpr int classes[] = {
#define DM_CLASS(number, ...) number,
#include "meta/Schema.def"
};
#undef REGISTRY
#undef MEMBER
#undef MODEL_ELEMENT
#undef NONE

// Tells classes from the other schema types that are also named by number, such as enums, which
// kindOf must treat as plain values.
constexpr bool isClass(int number) {
    for (int c : classes) {
        if (c == number) {
            return true;
        }
    }
    return false;
}

// The position of a property's row, or -1.
constexpr int rowOf(int number) {
    for (std::size_t i = 0; i < std::size(properties); ++i) {
        if (properties[i].number == number) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Whether some map is keyed by the property.
constexpr bool keysAMap(int number) {
    for (PropertyRow const& p : properties) {
        // A row without a qualifier holds 0, so the number asked for must be that of a real
        // property.
        if (p.qualifiedBy == number) {
            return true;
        }
    }
    return false;
}

// Derived properties count too, so a class has to list descriptors for them as well.
constexpr int propertiesOf(int owner) {
    int count = 0;
    for (PropertyRow const& p : properties) {
        count += p.owner == owner;
    }
    return count;
}

// The number of a meta element by its member in the meta-package.
template <auto Member>
inline constexpr int numberOf = 0;
// The specializations replace the primary template's 0 for classes and properties; a member of
// another sort keeps 0, which rowOf and agrees() then turn into an error.
#define DM_CLASS(number, handle, ...) \
    template <>                       \
    inline constexpr int numberOf<&MetaPackageDashboard_datamodel::handle> = number;
#define DM_PROPERTY(number, handle, ...) \
    template <>                          \
    inline constexpr int numberOf<&MetaPackageDashboard_datamodel::handle> = number;
#include "meta/Schema.def"

// The schema's name for a C++ type.
template <class T>
constexpr TypeRef typeOf() {
    // The result must equal the row's TypeRef in both parts: std::u16string gives {"String", 0},
    // which matches REGISTRY("String").
    if constexpr (std::is_same_v<T, std::u16string>) {
        return {"String"};
    } else if constexpr (std::is_same_v<T, std::string>) {
        return {"StdString"};
    } else if constexpr (std::is_same_v<T, double>) {
        return {"Real"};
    } else if constexpr (std::is_same_v<T, bool>) {
        return {"Boolean"};
    } else if constexpr (std::is_same_v<T, unsigned long>) {
        return {"UInteger64"};
    } else if constexpr (std::is_same_v<T, unsigned int>) {
        return {"UnlimitedNatural"};
    } else if constexpr (std::is_same_v<T, boost::uuids::uuid>) {
        return {"UUID"};
    } else if constexpr (std::is_same_v<T, metric::data::Context>) {
        // The types from here to ResultStatus belong to the schema itself, so they are named by
        // number with an empty registry name.
        return {{}, row::metric_data_Context};
    } else if constexpr (std::is_same_v<T, metric::data::ValueType>) {
        return {{}, row::metric_data_ValueType};
    } else if constexpr (std::is_same_v<T, metric::data::ResultStatus>) {
        return {{}, row::metric_data_ResultStatus};
    } else if constexpr (std::is_same_v<T, dqx::gdb::QueryConfiguration>) {
        return {"dqx.gdb.QueryConfiguration"};
    } else {
        // What remains must be a model class, whose classMember points to its meta element; a type
        // without that member does not compile.
        return {{}, numberOf<T::classMember>};
    }
}

// Takes the first of Child, ValueType and Type that the descriptor declares. The order decides for
// a descriptor that declares more than one.
template <class P>
constexpr TypeRef descriptorType() {
    using dashboard::model::Kind;
    if constexpr (requires { typename P::Child; }) {
        return typeOf<typename P::Child>();
    } else if constexpr (requires { typename P::ValueType; }) {
        return typeOf<typename P::ValueType>();
    } else {
        return typeOf<typename P::Type>();
    }
}

// The kind that the schema's row asks for.
constexpr dashboard::model::Kind kindOf(PropertyRow const& p) {
    using dashboard::model::Kind;
    // The platform's query configuration is the one class named by the registry.
    bool const element = (p.type.registry.empty() && isClass(p.type.member)) ||
                         p.type.registry == std::string_view("dqx.gdb.QueryConfiguration");
    // Tested first, so a derived property is Derived whatever its flags, type or qualifier say.
    if (p.derived) {
        return Kind::Derived;
    }
    // For example, a row with valueFlags 1, a class as its type and composite false passes the
    // element test and gives Reference; with composite true it gives Contained.
    if (p.valueFlags == 1) {
        if (!element) {
            return keysAMap(p.number) ? Kind::Key : Kind::Value;
        }
        return p.composite ? Kind::Contained : Kind::Reference;
    }
    // A qualifier makes a many-valued property a map before its type or containment is looked at.
    if (p.qualifiedBy != 0) {
        return Kind::Map;
    }
    if (!element) {
        return Kind::Primitives;
    }
    return p.composite ? Kind::Sequence : Kind::References;
}

// One descriptor against its row.
template <int Class, class P>
struct DescriptorAgrees {
    // Goes from the descriptor's member to its number and on to its row; a member without a number
    // gives -1.
    static constexpr int at = rowOf(numberOf<P::member>);
    static_assert(at >= 0, "a descriptor names a member that is no property of the schema");
    // Falling back to row 0 keeps the subscript in range when at is -1, so that the assertion
    // above reports the mistake.
    static constexpr PropertyRow p = properties[at < 0 ? 0 : at];
    static_assert(p.owner == Class, "a descriptor names a property of another class");
    static_assert(P::kind == kindOf(p),
                  "a descriptor's kind disagrees with the schema (value, key, containment, reference, map, "
                  "sequence, primitives or derived)");
    static_assert(descriptorType<P>() == p.type, "a descriptor's C++ type disagrees with the property's type");
    static_assert(P::stored == (p.index != 0), "a stored descriptor needs an index, a derived one has none");
    static constexpr bool value = true;
};

// Stored descriptors come in field order: the values and primitive
// sequences, then the element-valued ones, each in index order.
template <class... Ps>
constexpr bool inFieldOrder() {
    // Compares each stored descriptor's group and index with those before it: (0,1), (0,3), (1,2)
    // is in order, since a new group may start at a lower index, while (1,2), (0,3) is not.
    int lastGroup = 0;
    std::uint32_t lastIndex = 0;
    bool ordered = true;
    auto step = [&](bool stored, bool elementValued, std::uint32_t index) {
        // Descriptors that are not stored have no field, so they may stand anywhere in the list.
        if (!stored) {
            return;
        }
        int const group = elementValued ? 1 : 0;
        // An equal index fails too, which rejects a stored descriptor listed twice.
        if (group < lastGroup || (group == lastGroup && index <= lastIndex)) {
            ordered = false;
        }
        lastGroup = group;
        lastIndex = index;
    };
    (step(Ps::stored, Ps::elementValued, properties[rowOf(numberOf<Ps::member>)].index), ...);
    return ordered;
}

// Runs the checks for one class; the returned true only gives callers a constant to test, as
// failures show up as static_asserts.
template <auto ClassMember, class... Ps>
constexpr bool agrees() {
    constexpr int cls = numberOf<ClassMember>;
    static_assert(cls != 0, "the meta-class is no class of the schema");
    static_assert((DescriptorAgrees<cls, Ps>::value && ...));
    // The line above has tied each descriptor to a row of this class, so a smaller count means
    // that a property was left out.
    static_assert(sizeof...(Ps) == propertiesOf(cls), "the descriptors do not cover the class's properties");
    static_assert(inFieldOrder<Ps...>(), "the descriptors are not in field order");
    return true;
}

}  // namespace dashboard::meta::schema

// Selected by the meta-package type, so templates that know only the package reach this schema's
// checks.
template <>
struct dashboard::model::CompileTimeSchema<MetaPackageDashboard_datamodel> {
    template <auto ClassMember, class... Descriptors>
    static constexpr bool agrees() {
        // The qualified name is needed, because a plain agrees would find this member function
        // itself.
        return dashboard::meta::schema::agrees<ClassMember, Descriptors...>();
    }
};
