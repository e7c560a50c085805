/*
 * Binds five value classes that differ only in type and name. SingleValueWrapper holds the shared
 * member table; each final class fixes the model type and its two names, and each register
 * function gives the package one of them.
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/SingleValues.hpp"

namespace metric::data::hq {

// The binding of a value class X whose content is its one property Value.
template <class X>
class SingleValueWrapper : public kf::zero::hq::KF0WrapperInfo<X> {
public:
    using kf::zero::hq::KF0WrapperInfo<X>::KF0WrapperInfo;

    // The descriptor's kind decides how the host sees Value: a single value gets getter and
    // setter, while a primitive collection is handed out as a read-only collection object.
    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        // X is a template parameter, so the words template and typename are needed for the
        // compiler to read property as a template and Value as a type.
        detail::Definition<X>(cls).template property<typename X::Value>().staticMetaClass().copy();
    }
};

// "metric.data.DoubleValue".
class DoubleValueWrapper final : public SingleValueWrapper<DoubleValue> {
public:
    // Calls the inherited two-name constructor. registerWrapper creates a wrapper without
    // arguments, so the names have to be fixed here.
    DoubleValueWrapper() : SingleValueWrapper("DoubleValue", "metric.data.DoubleValue") {}
};

// "metric.data.DoubleVectorValue".
class DoubleVectorValueWrapper final : public SingleValueWrapper<DoubleVectorValue> {
public:
    DoubleVectorValueWrapper() : SingleValueWrapper("DoubleVectorValue", "metric.data.DoubleVectorValue") {}
};

// "metric.data.StringValue".
class StringValueWrapper final : public SingleValueWrapper<StringValue> {
public:
    StringValueWrapper() : SingleValueWrapper("StringValue", "metric.data.StringValue") {}
};

// "metric.data.Uint64Value".
class Uint64ValueWrapper final : public SingleValueWrapper<Uint64Value> {
public:
    Uint64ValueWrapper() : SingleValueWrapper("Uint64Value", "metric.data.Uint64Value") {}
};

// "metric.data.Uint64VectorValue".
class Uint64VectorValueWrapper final : public SingleValueWrapper<Uint64VectorValue> {
public:
    Uint64VectorValueWrapper() : SingleValueWrapper("Uint64VectorValue", "metric.data.Uint64VectorValue") {}
};

void registerDoubleValueWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<DoubleValueWrapper>(package);
}

void registerDoubleVectorValueWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<DoubleVectorValueWrapper>(package);
}

void registerStringValueWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<StringValueWrapper>(package);
}

void registerUint64ValueWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<Uint64ValueWrapper>(package);
}

void registerUint64VectorValueWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<Uint64VectorValueWrapper>(package);
}

}  // namespace metric::data::hq
