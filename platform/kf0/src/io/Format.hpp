#pragma once

// What the JSON model parser and serializer share: how each property of a
// type is written, read from the meta-model once per type, and the values of
// the standard primitive types.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/uuid/uuid.hpp>

#include <kf0/Meta.hpp>
#include <kf0/MessageKeys.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/Serializers.hpp>
#include <kf0/Value.hpp>

namespace kf::zero::io::detail {

// How a property appears in an element's object.
enum class Shape : std::uint8_t {
    Value,       // one value
    Values,      // an array of values
    Child,       // one contained element, nested
    Children,    // an array of contained elements, nested (a map's in key order)
    Reference,   // the UUID text of the element referred to
    References,  // an array of UUID texts
};

// How a value is written: the standard primitive types, an enumeration by
// its by-name serializer, a data type by its data-type serializer.
enum class Form : std::uint8_t { String, StdString, Real, Boolean, Natural, UInteger64, Uuid, Enum, DataType, None };

struct PropertyInfo {
    meta::Property property;
    std::string name;  // the member name: the property's name in UTF-8
    Shape shape;
    Form form;     // of the values of Value and Values
    bool derived;  // computed: not written with its element, refused when read
};

struct TypeInfo {
    meta::Type type;
    std::string name;  // the qualified name in UTF-8
    // Superclasses' properties first, each class's by index.
    std::vector<PropertyInfo> properties;
    // The members of an element object in name order: the properties that
    // are written (by their place in `properties`), with classMember and
    // uuidMember in their places.
    std::vector<int> members;
};

inline constexpr int classMember = -1;
inline constexpr int uuidMember = -2;

// The description of a class or data type, made once per type (thread-safe;
// the answer lives as long as the process).
TypeInfo const& typeInfo(meta::Type const& type);

// The shape and form of one property.
PropertyInfo describe(meta::Property const& property);

// The form of values of the type.
Form formOf(meta::Type const& type);

// A checked single value of a standard primitive type holding the datum.
template <class T>
Value primitiveValue(meta::Type const& type, T datum);

// The datum of a single value of a standard primitive type; the caller has
// checked the type.
template <class T>
T const& primitiveDatum(Value const& value) {
    return *static_cast<T const*>(value.payload);
}

// A single element value holding the element, typed by its class.
Value elementValue(ModelElement const& element);

// The element that an element value holds (empty for none).
ModelElement const& elementOf(Value const& value) noexcept;

// The enumeration's by-name serializer, or null.
meta::PropertySerializer const* enumSerializer(meta::Type const& type);

// Canonical UUID text: 36 characters, hex digits with dashes at 8, 13, 18
// and 23; false for any other text.
bool parseUuid(std::string const& text, boost::uuids::uuid& uuid);

// Raises a key of catalog "kf0:io" with its one byte-string argument.
[[noreturn]] void fail(resource_core::CatalogKey<1> const& key, std::string argument);

// The descriptions of types seen in one run, without the global lock.
class TypeInfos {
public:
    TypeInfo const& of(meta::Type const& type) {
        if (type.getImpl() != m_last) {
            auto [entry, fresh] = m_seen.try_emplace(type.getImpl(), nullptr);
            if (fresh) {
                entry->second = &typeInfo(type);
            }
            m_last = type.getImpl();
            m_lastInfo = entry->second;
        }
        return *m_lastInfo;
    }

private:
    std::unordered_map<meta::Type::Impl const*, TypeInfo const*> m_seen;
    // Elements come in runs of one class.
    meta::Type::Impl const* m_last = nullptr;
    TypeInfo const* m_lastInfo = nullptr;
};

}  // namespace kf::zero::io::detail
