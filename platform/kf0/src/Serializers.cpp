#include <kf0/Serializers.hpp>

namespace kf::zero {

boost::optional<Value> ReflectiveDataType::toNonReflectiveDataTypeValue() const {
    auto const* serializer = meta::PropertySerializerRegistry::getInstance()->getDatatypeSerializer(type);
    if (!serializer) {
        return boost::none;
    }
    Value value = serializer->createDefaultValue();
    for (auto const& [property, field] : values) {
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

PropertySerializerRegistry* PropertySerializerRegistry::getInstance() {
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
