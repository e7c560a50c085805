/*
 * Holds the conversions between host arrays and framework values that the marshalers share.
 * Collections are split into single values, which go one by one through valueToVxArray or
 * vxArrayToValue, and the parts are joined again on the way out. A marshaler thus mainly supplies
 * the single conversions and its type names.
 */
#include <kf0/hq/ValueMarshaler.hpp>

#include <string_view>

#include <kf0/Errors.hpp>
#include <kf0/MessageKeys.hpp>
#include <matrix/Array.hpp>
#include <tobs/om.hpp>
#include <vx/vx.hpp>


namespace kf::zero::hq {

ValueMarshaler::~ValueMarshaler() = default;

vxArray* ValueMarshaler::fromCollection(AbstractPrimitiveCollection const& collection) const {
    return fromValueVector(collection.getAllValues());
}

vxArray* ValueMarshaler::fromValueVector(std::vector<Value> const& values) const {
    // There is nothing to concatenate, so a value of kind None, still carrying the type, stands
    // for the empty collection.
    if (values.empty()) {
        return valueToVxArray(Value(ValueMeta(getType(), ValueMeta::None)));
    }
    std::vector<matrix::unique_array> objects;
    std::vector<vxArray const*> parts;
    for (Value const& value : values) {
        // objects owns the converted arrays and parts only borrows them, so objects must live
        // until the concatenation is done. It also frees the earlier arrays if a later conversion
        // throws.
        objects.push_back(matrix::from_vestra(valueToVxArray(value)));
        parts.push_back(objects.back().get());
    }
    return omConcatenateObjects(parts);
}

vxArray* ValueMarshaler::toVxArray(Value const& value) const {
    // Collection objects are tried first; values that merely have a collection kind are extracted
    // below.
    if (auto const* collection = dynamic_cast<AbstractPrimitiveCollection const*>(collectionOf(value))) {
        return fromCollection(*collection);
    }
    if (value.meta.kind == ValueMeta::Sequence || value.meta.kind == ValueMeta::Set) {
        return fromValueVector(value.extract());
    }
    return valueToVxArray(value);
}

void ValueMarshaler::destroyVxArray(vxArray* array) const {
    vxDestroyArray(array);
}

Value ValueMarshaler::fromVxArray(vxArray const* array, std::int32_t kind) const {
    switch (kind) {
    case ValueMeta::Sequence: return toUnmanagedSequenceValue(array);
    case ValueMeta::Set: return toUnmanagedSetValue(array);
    default: return vxArrayToValue(array);
    }
}

std::vector<Value> ValueMarshaler::toValueVector(vxArray const* array) const {
    if (!isCorrectType(array)) {
        raiseIncompatibleHostType(getTypeName());
    }
    std::vector<Value> values;
    std::size_t const count = vxGetNumberOfElements(array);
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The one-element array is a temporary, freed at the end of each round.
        auto const element = matrix::from_vestra(omCreateArrayOfElement(array, i));
        values.push_back(vxArrayToValue(element.get()));
    }
    return values;
}

bool ValueMarshaler::isCorrectType(vxArray const* array) const {
    // Null is refused, but an empty array of any class passes and gives an empty vector above.
    return array != nullptr && (vxIsEmpty(array) || (omIsTOBS(array) && vxIsA(array, getTypeName().c_str())));
}

std::string withoutScalarSuffix(std::string const& typeName) {
    constexpr std::string_view suffix = " scalar";
    // "StdString scalar" becomes "StdString", while "TobsFactoryString scalar" is kept whole, as
    // is a name that is nothing but the suffix.
    if (typeName == "TobsFactoryString scalar" || typeName.size() <= suffix.size() ||
        std::string_view(typeName).substr(typeName.size() - suffix.size()) != suffix) {
        return typeName;
    }
    return typeName.substr(0, typeName.size() - suffix.size());
}

void raiseIncompatibleHostType(std::string const& typeName) {
    kf::zero::detail::raise(kf::zero::keys::messages::CannotCastIncompatibleTypes, typeName);
}

}  // namespace kf::zero::hq
