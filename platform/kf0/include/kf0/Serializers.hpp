#pragma once

#include <memory>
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

// The process-wide registry of serializers; it owns what it is given and
// keeps it for the life of the process.
class PropertySerializerRegistry {
public:
    static PropertySerializerRegistry* getInstance();

    void registerDatatypeSerializer(DataType const& type, std::unique_ptr<DatatypeSerializer> serializer);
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
};

}  // namespace meta

}  // namespace kf::zero
