#pragma once

// The value marshalers of the library's value types: a data type (one host
// object per value, holding its own copy) and enumerations (objects over an
// int32 array of literal values).

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <fl/i18n.hpp>
#include <kf0/hq/ValueMarshaler.hpp>
#include <matrix/Array.hpp>
#include <tobs/COSClass.hpp>
#include <tobs/COSTypeRepository.hpp>
#include <tobs/factory/BindingRegistry.hpp>
#include <tobs/om.hpp>
#include <vx/vx.hpp>

#include "model/data/ResultStatus.hpp"
#include "runtime/TypedValue.hpp"

namespace kf::zero::hq {

// The type and its host type name, and the empty host value of T.
template <class T>
class AbstractTypedValueMarshaler : public ValueMarshaler {
public:
    AbstractTypedValueMarshaler(meta::Type type, std::string nameOverride)
        : m_type(std::move(type)), m_nameOverride(std::move(nameOverride)) {}

    void destroyVxArray(vxArray* array) const override { vxDestroyArray(array); }
    // The override when there is one, else the type's qualified name.
    std::string getTypeName() const override {
        return m_nameOverride.empty() ? fl::i18n::ustring_to_utf8(m_type->getQualifiedName()) : m_nameOverride;
    }
    meta::Type getType() const override { return m_type; }

protected:
    tobs::InternedName hostClass() const { return tobs::internal::makeInterned(getTypeName()); }

    // An empty text for the text type, else an empty object of the class;
    // the class name is worked out once.
    vxArray* emptyHostValue() const {
        static std::string const name = withoutScalarSuffix(getTypeName());
        if (name == "TobsFactoryString scalar") {
            return vxCreateString("");
        }
        return omCreateTOBSEmpty(tobs::internal::makeInterned(name));
    }

    Value emptyValue() const { return Value(ValueMeta(m_type, ValueMeta::None)); }

    meta::Type m_type;

private:
    std::string m_nameOverride;
};

// Sequence and set values of T from the values of a host value.
template <class T>
class TypedValueMarshaler : public AbstractTypedValueMarshaler<T> {
public:
    using AbstractTypedValueMarshaler<T>::AbstractTypedValueMarshaler;

    Value toUnmanagedSequenceValue(vxArray const* array) const override {
        return typed::containerValue(this->m_type, collect<std::vector<T>>(array));
    }
    Value toUnmanagedSetValue(vxArray const* array) const override {
        return typed::containerValue(this->m_type, collect<std::set<T>>(array));
    }

private:
    template <class Container>
    Container collect(vxArray const* array) const {
        Container data;
        for (Value const& value : this->toValueVector(array)) {
            data.insert(data.end(), value.getValue<T>());
        }
        return data;
    }
};

// A data type: every value travels as a new host object of the type's class
// holding a copy of it.
template <class T, class = void>
class PolicyBasedValueMarshaler : public TypedValueMarshaler<T> {
public:
    using TypedValueMarshaler<T>::TypedValueMarshaler;

    vxArray* valueToVxArray(Value const& value) const override {
        if (value.meta.kind == ValueMeta::None) {
            return this->emptyHostValue();
        }
        T const datum = value.getValue<T>();
        return tobs::factory::basic::BindingRegistry::announceWithoutStoring(
                   &datum, this->hostClass(), &tobs::factory::Marshaler<tobs::factory::DataTypePolicy>::copier<T>)
            .getArray();
    }

    // The value held by the object at element 0; an object that holds none
    // is refused (CannotCastIncompatibleTypes).
    Value vxArrayToValue(vxArray const* array) const override {
        if (vxIsEmpty(array)) {
            return this->emptyValue();
        }
        tobs::COSInterface const* object = omGetArrayElement(array, 0);
        auto const* held = object != nullptr ? static_cast<T const*>(object->getBoundObject(this->hostClass())) : nullptr;
        if (held == nullptr) {
            raiseIncompatibleHostType(this->getTypeName());
        }
        return typed::singleValue(this->m_type, *held);
    }
};

// An enumeration: literals travel as objects of its class over an int32
// array of their values; host text becomes literals through the host's
// conversion from "any" to the class.
template <class T>
class PolicyBasedEnumValueMarshaler : public PolicyBasedValueMarshaler<T, void> {
public:
    using PolicyBasedValueMarshaler<T, void>::PolicyBasedValueMarshaler;

    vxArray* fromCollection(AbstractPrimitiveCollection const& collection) const override {
        return fromValueVector(collection.getAllValues());
    }

    vxArray* fromValueVector(std::vector<Value> const& values) const override {
        if (values.empty()) {
            return this->emptyHostValue();
        }
        std::vector<std::int32_t> literals;
        for (Value const& value : values) {
            literals.push_back(static_cast<std::int32_t>(value.getValue<T>()));
        }
        return objectOf(literals);
    }

    vxArray* valueToVxArray(Value const& value) const override {
        if (value.meta.kind == ValueMeta::None) {
            return this->emptyHostValue();
        }
        return objectOf({static_cast<std::int32_t>(value.getValue<T>())});
    }

    // An empty array gives an empty value; one object of the class holding
    // one literal gives it; anything else is refused.
    Value vxArrayToValue(vxArray const* array) const override {
        matrix::unique_array const converted = convertedText(array);
        if (converted) {
            array = converted.get();
        }
        if (omGetNumberOfElementsInUnderlyingArray(array) > 1) {
            raiseIncompatibleHostType(this->getTypeName());
        }
        if (vxIsEmpty(array)) {
            return this->emptyValue();
        }
        std::vector<std::int32_t> const literals = literalsOf(array);
        return literals.empty() ? this->emptyValue() : typed::singleValue(this->m_type, static_cast<T>(literals[0]));
    }

    // One value per literal of an object of the class (text converted first).
    std::vector<Value> toValueVector(vxArray const* array) const override {
        if (!isCorrectType(array)) {
            raiseIncompatibleHostType(this->getTypeName());
        }
        matrix::unique_array const converted = convertedText(array);
        if (converted) {
            array = converted.get();
        }
        std::vector<Value> values;
        if (!vxIsEmpty(array)) {
            for (std::int32_t literal : literalsOf(array)) {
                values.push_back(typed::singleValue(this->m_type, static_cast<T>(literal)));
            }
        }
        return values;
    }

    bool isCorrectType(vxArray const* array) const override {
        return array != nullptr && (ValueMarshaler::isCorrectType(array) || isText(array));
    }

private:
    static bool isText(vxArray const* array) {
        vxClassID const id = vxGetClassID(array);
        return id == vxCHAR_CLASS || id == vxCELL_CLASS || vxIsA(array, "string");
    }

    // Non-empty text through the conversion from "any" to the class, when
    // the host has one; null otherwise.
    matrix::unique_array convertedText(vxArray const* array) const {
        if (vxIsEmpty(array) || !isText(array)) {
            return nullptr;
        }
        tobs::COSTypeConversion const* conversion =
            tobs::COSTypeRepository::getConversion(tobs::internal::makeInterned("any"), this->hostClass());
        return conversion != nullptr ? matrix::from_vestra(conversion->convert(*array)) : nullptr;
    }

    // The literals of one object of exactly the class.
    std::vector<std::int32_t> literalsOf(vxArray const* array) const {
        if (!omIsTOBS(array) || vxGetNumberOfElements(array) != 1 || !vxIsClass(array, this->getTypeName().c_str())) {
            raiseIncompatibleHostType(this->getTypeName());
        }
        vxArray const* underlying = omGetUnderlyingArray(array);
        std::int32_t const* first = vxGetInt32s(underlying);
        return std::vector<std::int32_t>(first, first + vxGetNumberOfElements(underlying));
    }

    vxArray* objectOf(std::vector<std::int32_t> const& literals) const {
        auto values = matrix::from_vestra(vxCreateNumericMatrix(1, literals.size(), vxINT32_CLASS, vxREAL));
        std::copy(literals.begin(), literals.end(), vxGetInt32s(values.get()));
        tobs::COSClass const* cls = tobs::COSClass::getClass(this->hostClass());
        return omCreateBuiltinBasedArrayFromUnderlyingArray(cls != nullptr ? cls->getName() : this->hostClass(),
                                                            values.get());
    }
};

}  // namespace kf::zero::hq
