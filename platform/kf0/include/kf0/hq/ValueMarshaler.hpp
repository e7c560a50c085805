#pragma once

#include <string>
#include <vector>

#include <kf0/Collections.hpp>
#include <kf0/Value.hpp>

struct vxArray;

namespace kf::zero::hq {

// Converts the values of one meta type to and from host values. Host arrays
// that it makes belong to the caller.
class ValueMarshaler {
public:
    virtual ~ValueMarshaler();

    virtual void initializeDependencies() {}
    // The host value of the values of a primitive collection, in its order.
    virtual vxArray* fromCollection(AbstractPrimitiveCollection const& collection) const;
    // The host value of several values: the 1-by-N row of their host objects;
    // no values give the host value of an empty value.
    virtual vxArray* fromValueVector(std::vector<Value> const& values) const;
    // The host value of one value; an empty value gives the type's empty host value.
    virtual vxArray* valueToVxArray(Value const& value) const = 0;
    // A collection value through fromCollection, a sequence or set value
    // through fromValueVector, anything else through valueToVxArray.
    virtual vxArray* toVxArray(Value const& value) const;
    virtual void destroyVxArray(vxArray* array) const;
    // The value of one host value; an empty array gives an empty value.
    virtual Value vxArrayToValue(vxArray const* array) const = 0;
    // A sequence or set value for those kinds, else one value.
    virtual Value fromVxArray(vxArray const* array, std::int32_t kind) const;
    // One value per element of an accepted host value, in element order;
    // raises "kf0:messages" CannotCastIncompatibleTypes for another one.
    virtual std::vector<Value> toValueVector(vxArray const* array) const;
    virtual Value toUnmanagedSequenceValue(vxArray const* array) const = 0;
    virtual Value toUnmanagedSetValue(vxArray const* array) const = 0;
    // The host class name of the values.
    virtual std::string getTypeName() const = 0;
    // Accepts an empty array and objects of the host class (or derived ones).
    virtual bool isCorrectType(vxArray const* array) const;
    virtual meta::Type getType() const = 0;
};

// A host type name without a trailing " scalar"; kept whole when it is
// "TobsFactoryString scalar" or no longer than the suffix.
std::string withoutScalarSuffix(std::string const& typeName);

// Raises "kf0:messages" CannotCastIncompatibleTypes with a host type name.
[[noreturn]] void raiseIncompatibleHostType(std::string const& typeName);

}  // namespace kf::zero::hq
