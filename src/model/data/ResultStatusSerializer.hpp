#pragma once

#include <kf0/Serializers.hpp>

#include "model/data/ResultStatus.hpp"

namespace metric::data {

// The serializer of the data type metric.data.ResultStatus: default and empty
// values, single fields of a status held in a value, and containers.
class ResultStatusDatatypeSerializer : public kf::zero::meta::DatatypeSerializer {
public:
    using Value = kf::zero::Value;
    using Property = kf::zero::meta::Property;
    using Type = kf::zero::meta::Type;

    Value getPropertyValue(Value const& holder, Property const& property) const override;
    // A new value holding a changed copy; the holder stays as it is.
    Value setPropertyValue(Value const& holder, Property const& property, Value const& field) const override;
    Value createEmptyOptionalValue() const override;
    Value createDefaultValue() const override;
    Value combineAsUnmanagedSequenceValue(Type const& type, std::vector<Value> const& values) const override;
    // Statuses that compare equal to one already taken are dropped.
    Value combineAsUnmanagedSetValue(Type const& type, std::vector<Value> const& values) const override;

    // Raise NoSuchProperty for a property that the data type does not have.
    Value doGetPropertyValue(ResultStatus const& status, Property const& property) const;
    void doSetPropertyValue(ResultStatus& status, Property const& property, Value const& field) const;
};

}  // namespace metric::data
