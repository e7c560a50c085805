#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/optional.hpp>

#include <kf0/Value.hpp>

namespace kf::zero {

// The reflective form of a datatype value: its type and one value per
// property that was given.
struct ReflectiveDataType {
    meta::DataType type;
    std::vector<std::pair<meta::Property, Value>> values;

    // The plain datatype value, built by the type's registered serializer
    // from its default with every given property set; empty when the type
    // has no serializer.
    boost::optional<Value> toNonReflectiveDataTypeValue() const;
};

namespace meta {

// Reads, writes and builds values of one datatype.
class DatatypeSerializer {
public:
    virtual ~DatatypeSerializer();

    // Defaults: the value unchanged.
    virtual Value fromOptionalValue(Value const& value) const;
    virtual Value toOptionalValue(Value const& value) const;

    virtual Value getPropertyValue(Value const& holder, Property const& property) const = 0;
    virtual Value setPropertyValue(Value const& holder, Property const& property, Value const& value) const = 0;
    virtual Value createEmptyOptionalValue() const = 0;
    virtual Value createDefaultValue() const = 0;
    virtual Value combineAsUnmanagedSequenceValue(Type const& type, std::vector<Value> const& values) const = 0;
    virtual Value combineAsUnmanagedSetValue(Type const& type, std::vector<Value> const& values) const = 0;
};

// Turns property values of one type into text and back.
class PropertySerializer {
public:
    virtual ~PropertySerializer();
    // Defaults: no text; a copy of the value; nothing to release.
    virtual boost::optional<std::u16string> serializeOptionalValue(Value const& value) const;
    virtual Value toOptionalValue(Value const& value) const;
    virtual std::u16string serializeValue(Value const& value) const = 0;
    virtual Value parseValue(std::u16string const& text, Type const& type) const = 0;
    virtual Value parseOptionalValue(std::u16string const& text, Type const& type) const = 0;
    virtual Value createEmptyOptionalValue(Type const& type) const = 0;
    virtual Value createDefaultValue(Type const& type) const = 0;
    virtual void releaseValue(Value&& value, Type const& type) const;
    virtual Value combineAsUnmanagedSequenceValue(Type const& type, std::vector<Value> const& values) const = 0;
    virtual Value combineAsUnmanagedSetValue(Type const& type, std::vector<Value> const& values) const = 0;
};

// The process-wide registry of serializers; it owns what it is given and
// keeps it for the life of the process.
class PropertySerializerRegistry {
public:
    static PropertySerializerRegistry* getInstance();

    void registerDatatypeSerializer(DataType const& type, std::unique_ptr<DatatypeSerializer> serializer);
    // Serializers of a type are told apart by name.
    void registerPropertySerializer(Type const& type, std::unique_ptr<PropertySerializer> serializer,
                                    std::u16string const& name);
    PropertySerializer const* getPropertySerializer(Type const& type, std::u16string const& name) const;
    // The serializer of a datatype, or null.
    DatatypeSerializer const* getDatatypeSerializer(Type const& type) const;

private:
    PropertySerializerRegistry() = default;
    ~PropertySerializerRegistry() = delete;

    struct Entry {
        DataType type;
        std::unique_ptr<DatatypeSerializer> serializer;
    };
    std::unordered_map<Type::Impl const*, Entry> m_datatypes;
    struct Named {
        Type type;
        std::map<std::u16string, std::unique_ptr<PropertySerializer>> byName;
    };
    std::unordered_map<Type::Impl const*, Named> m_properties;
};

}  // namespace meta

}  // namespace kf::zero
