#pragma once

// How the native values of the model travel to and from host values, and how
// the property adapters of a model class find their self.

#include <cstdint>
#include <string>
#include <type_traits>

#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>

#include <kf0/Collections.hpp>
#include <kf0/hq/Detail.hpp>
#include <matrix/Array.hpp>
#include <tobs/factory/Properties.hpp>
#include <tobs/factory/Support.hpp>
#include <tobs/om.hpp>
#include <vx/vx.hpp>

#include "bindings/pattern/Detail.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"
#include "runtime/TypedValue.hpp"

namespace metric::data::hq::detail {

// The host object of a collection under its kind's class; a new registry
// entry takes a reference on the collection's owner.
tobs::COSValue announceCollection(kf::zero::ReferenceCollection const* collection);
tobs::COSValue announceCollection(kf::zero::AbstractPrimitiveCollection const* collection);

}  // namespace metric::data::hq::detail

namespace tobs::factory {

// A UUID travels as its text (one whole UUID, digits of either case);
// anything else raises InvalidValue.
template <>
struct HostConversion<boost::uuids::uuid> {
    static char const* typeName() noexcept { return "TobsFactoryString scalar"; }
    static COSValue toHost(boost::uuids::uuid const& uuid) {
        return COSValue(vxCreateString_UTF16(metric::data::hq::detail::uuidToText(uuid)));
    }
    static boost::uuids::uuid fromHost(COSValue value) {
        if (boost::optional<boost::uuids::uuid> const uuid = kf::zero::hq::detail::extractUuid(value.getArray())) {
            return *uuid;
        }
        metric::data::hq::detail::raiseInvalidValue();
    }
};

// A literal travels as a 1-by-1 object of its enumeration class. An empty
// array reads as 0; any value but one object of exactly that class holding
// one literal is refused (CannotCastIncompatibleTypes).
template <class E>
    requires kf::zero::typed::RegisteredEnum<E>
struct HostConversion<E> {
    static char const* typeName() noexcept { return kf::zero::RegisteredTypeName<E>::value.data(); }
    static COSValue toHost(E literal) {
        auto const scalar = matrix::from_vestra(vxCreateNumericScalar(static_cast<std::int32_t>(literal)));
        COSClass const* cls = COSClass::getClass(metric::data::hq::detail::internName(typeName()));
        InternedName const name = cls != nullptr ? cls->getName() : metric::data::hq::detail::internName(typeName());
        return COSValue(omCreateBuiltinBasedArrayFromUnderlyingArray(name, scalar.get()));
    }
    static E fromHost(COSValue value) {
        vxArray const* array = value.getArray();
        if (vxIsEmpty(array)) {
            return E(0);
        }
        if (!omIsTOBS(array) || vxGetNumberOfElements(array) != 1 || !vxIsClass(array, typeName()) ||
            omGetNumberOfElementsInUnderlyingArray(array) != 1) {
            kf::zero::reportException(kf0::messages::CannotCastIncompatibleTypes(std::string(typeName())));
        }
        return static_cast<E>(vxGetInt32s(omGetUnderlyingArray(array))[0]);
    }
};

// An element travels as its one host object; a host value gives the element
// bound to its element 0 for the class, or an empty handle.
template <class T>
    requires std::is_base_of_v<kf::zero::ModelElement, T>
struct HostConversion<T> {
    static char const* typeName() noexcept { return metric::data::hq::detail::classNameOf<T>().c_str(); }
    static COSValue toHost(T const& element) { return metric::data::hq::detail::announceElement(element); }
    static T fromHost(COSValue value) {
        COSInterface const* object = omGetArrayElement(value.getArray(), 0);
        return object != nullptr ? metric::data::hq::detail::getSelfFromObject<T>(*object) : T();
    }
};

// Collections are read-only on the host and travel as themselves.
template <>
struct HostConversion<kf::zero::ReferenceCollection const*> {
    static char const* typeName() noexcept { return kf::zero::hq::SetClassName; }
    static COSValue toHost(kf::zero::ReferenceCollection const* collection) {
        return metric::data::hq::detail::announceCollection(collection);
    }
};

template <>
struct HostConversion<kf::zero::AbstractPrimitiveCollection const*> {
    static char const* typeName() noexcept { return kf::zero::hq::PrimitiveSetClassName; }
    static COSValue toHost(kf::zero::AbstractPrimitiveCollection const* collection) {
        return metric::data::hq::detail::announceCollection(collection);
    }
};

// The self of a model class's property adapters: the live element bound to
// the host object; an empty, unbound or dead one is refused (InvalidHandle).
template <class T>
    requires std::is_base_of_v<kf::zero::ModelElement, T>
struct SelfTraits<T> {
    template <class F>
    static decltype(auto) apply(COSInterface& object, F&& f) {
        T self = metric::data::hq::detail::getSelfFromObject<T>(object);
        impl::validateSelfPointer(self ? self.getImpl() : nullptr);
        return std::forward<F>(f)(&self);
    }
};

}  // namespace tobs::factory
