/*
 * Forwards property serialization to the kf0 JSON serializer unchanged, adding no format of its
 * own.
 */
#include <dqx/PropertySerialization.hpp>

#include <kf0/io/JSONSerializer.hpp>

namespace dqx {

nlohmann::json customSerializeProperty(kf::zero::meta::Property const& property, kf::zero::Value const& value) {
    return kf::zero::io::serializePropertyValue(property, value);
}

}  // namespace dqx
