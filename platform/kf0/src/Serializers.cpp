/*
 * Keeps a registry of serializers and uses it to turn a reflective value, a type with a map of
 * property values, into a value of the concrete datatype. Property serializers are found by type
 * and name, datatype serializers by type alone, and both maps are keyed by the type's
 * implementation pointer. The registry owns what is registered and hands out plain pointers, null
 * where nothing matches.
 */
#include <kf0/Serializers.hpp>

namespace kf::zero {

boost::optional<Value> ReflectiveDataType::toNonReflectiveDataTypeValue() const {
    auto const* serializer = meta::PropertySerializerRegistry::getInstance()->getDatatypeSerializer(type);
    if (!serializer) {
        return boost::none;
    }
    Value value = serializer->createDefaultValue();
    for (auto const& [property, field] : values) {
        // Each call builds on the value returned by the one before, so the fields add up. A
        // property missing from the map keeps what the default value gave it.
        value = serializer->setPropertyValue(value, property, field);
    }
    return value;
}

namespace meta {

DatatypeSerializer::~DatatypeSerializer() = default;

Value DatatypeSerializer::fromOptionalValue(Value const& value) const {
    return value;
}

Value DatatypeSerializer::toOptionalValue(Value const& value) const {
    return value;
}

PropertySerializer::~PropertySerializer() = default;

boost::optional<std::u16string> PropertySerializer::serializeOptionalValue(Value const& /*value*/) const {
    return boost::none;
}

Value PropertySerializer::toOptionalValue(Value const& value) const {
    return value;
}

// Nothing is moved out of the reference here, so the caller's value still owns its payload
// afterwards.
void PropertySerializer::releaseValue(Value&& /*value*/, Type const& /*type*/) const {}

void PropertySerializerRegistry::registerPropertySerializer(Type const& type,
                                                            std::unique_ptr<PropertySerializer> serializer,
                                                            std::u16string const& name) {
    Named& entry = m_properties[type.getImpl()];
    entry.type = type;
    // A second registration under the same type and name destroys the earlier serializer, and
    // pointers obtained for it dangle.
    entry.byName.insert_or_assign(name, std::move(serializer));
}

PropertySerializer const* PropertySerializerRegistry::getPropertySerializer(Type const& type,
                                                                          std::u16string const& name) const {
    auto it = m_properties.find(type.getImpl());
    if (it == m_properties.end()) {
        return nullptr;
    }
    auto found = it->second.byName.find(name);
    return found == it->second.byName.end() ? nullptr : found->second.get();
}

PropertySerializerRegistry* PropertySerializerRegistry::getInstance() {
    // The instance is built once, on first use, and never deleted, so it can still be used while
    // other static objects are being destroyed.
    static PropertySerializerRegistry* const instance = new PropertySerializerRegistry();
    return instance;
}

void PropertySerializerRegistry::registerDatatypeSerializer(DataType const& type,
                                                            std::unique_ptr<DatatypeSerializer> serializer) {
    m_datatypes.insert_or_assign(type.getImpl(), Entry{type, std::move(serializer)});
}

DatatypeSerializer const* PropertySerializerRegistry::getDatatypeSerializer(Type const& type) const {
    auto it = m_datatypes.find(type.getImpl());
    return it == m_datatypes.end() ? nullptr : it->second.serializer.get();
}

}  // namespace meta

}  // namespace kf::zero
