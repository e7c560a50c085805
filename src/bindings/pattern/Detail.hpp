#pragma once

// The routines that every class binding shares: names, models, self,
// announcements and the UUID text form.

#include <cstddef>
#include <string>

#include <boost/uuid/uuid.hpp>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/hq/Wrappers.hpp>
#include <tobs/COSClass.hpp>
#include <tobs/factory/BindingRegistry.hpp>
#include <tobs/om.hpp>

#include "model/pattern/Handle.hpp"

namespace metric::data::hq::detail {

// The host's interned name of a text; null or empty gives the empty name.
tobs::InternedName internName(char const* text);

// The model bound to element 0 of a host value, with a reference; an empty
// handle for an empty array or an element bound to no model.
kf::zero::Model extractModel(tobs::COSValue value);

// The elements of a host array: the product of its dimensions.
std::size_t elementCount(vxArray const* array);

// Whether a host value is a struct or object array with exactly one element,
// or (`atLeastOne`) with one or more.
bool isInitializer(vxArray const* array, bool atLeastOne = false);

// Raises "Vestra:class" InvalidHandle through the host's error mechanism.
[[noreturn]] void raiseInvalidHandle();
// Raises "kf0:messages" InvalidValue.
[[noreturn]] void raiseInvalidValue();
// Returns when a method has at least `count` inputs, else raises InvalidValue.
void requireInputs(int nrhs, int count);

// The 36-character lower-case form of a UUID.
std::u16string uuidToText(boost::uuids::uuid const& uuid);

// The host class name of model class T, worked out once.
template <class T>
tobs::InternedName classNameOf() {
    static tobs::InternedName const name = kf::zero::hq::hostClassOf(nullptr, T::metaClass());
    return name;
}

// The model element of class T bound to a host object (with a reference),
// or an empty handle.
template <class T>
T getSelfFromObject(tobs::COSInterface const& object) {
    void* bound = object.getBoundObject(classNameOf<T>());
    return dashboard::model::cast<T>(kf::zero::ModelElement(static_cast<kf::zero::ModelElement::Impl*>(bound)));
}

// The model element of class T bound to element 0 of a method input, or an
// empty handle for an empty array or an unbound element.
template <class T>
T getSelf(tobs::COSValue input) {
    tobs::COSInterface const* object = omGetArrayElement(input.getArray(), 0);
    return object != nullptr ? getSelfFromObject<T>(*object) : T();
}

// The live element of class T that an instance method works on: the first
// input; an empty or dead one raises InvalidHandle.
template <class T>
T liveSelf(int nrhs, tobs::COSValue const* prhs) {
    requireInputs(nrhs, 1);
    T self = getSelf<T>(prhs[0]);
    if (!self) {
        raiseInvalidHandle();
    }
    return self;
}

// The one host object of an element under its own meta-class (T's for an
// empty handle); a new registry entry takes a reference on the element.
template <class T>
tobs::COSValue announceElement(T const& element) {
    kf::zero::ModelElement::Impl* impl = element.getImpl();
    bool isNew = false;
    tobs::COSValue const value = tobs::factory::basic::BindingRegistry::announce(
        impl, impl != nullptr ? kf::zero::hq::hostClassOf(impl, T::metaClass()) : classNameOf<T>(), isNew);
    if (isNew && impl != nullptr) {
        impl->addRef();
    }
    return value;
}

// "StaticMetaClass": the host object of the class's meta-class.
void staticMetaClassInvoker(kf::zero::meta::Class const& (*metaClass)(), tobs::COSClient const& client, int& nlhs,
                            tobs::COSValue* plhs, int nrhs, tobs::COSValue const* prhs);

}  // namespace metric::data::hq::detail
