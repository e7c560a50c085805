#pragma once

#include <memory>
#include <string>

#include <tobs/COSValue.hpp>
#include <tobs/InternedName.hpp>
#include <tobs/factory/Shareable.hpp>

namespace tobs::factory {

namespace basic {

// The one host object per native object and class name. Entries do not keep
// their host objects alive: an object that goes away leaves the registry.
// Functions that name a class raise "Vestra:class:UndefinedClass" when there
// is none.
class BindingRegistry {
public:
    // Copies the value at source into the storage of a new host object.
    using Copier = void (*)(void* storage, void const* source);

    // The host object of an object under a class name, made (and stored)
    // when absent; isNew tells which. A null object gives an empty object
    // array of the class and isNew false. The returned array is the caller's.
    static COSValue announce(void* object, InternedName className, bool& isNew);
    // Binds an object to the host object under construction (element 0 of
    // hostObject) and, when store is true, stores the entry
    // ("Vestra:factory:DuplicateBinding" when another host object has it).
    static void announceForConstructor(void* object, InternedName className, COSValue hostObject, bool store);
    // A new host object of a value class whose storage receives a copy of
    // the value at object; not stored ("Vestra:factory:NoInstanceStorage" for
    // a class without storage).
    static COSValue announceWithoutStoring(void const* object, InternedName className, Copier copier);
    // Removes the entries of an object: while the host releases one of its
    // host objects, only that object's entry. Answers whether one went.
    static bool remove(void const* object) noexcept;
    // The object is going away: its entries go and its host objects in them
    // no longer reach it.
    static void retract(void const* object) noexcept;
};

}  // namespace basic

struct DataTypePolicy {};

template <class Policy>
struct Marshaler;

template <>
struct Marshaler<DataTypePolicy> {
    // Assigns the T at source to the T that the storage holds.
    template <class T>
    static void copier(void* storage, void const* source) {
        *static_cast<T*>(storage) = *static_cast<T const*>(source);
    }
};

}  // namespace tobs::factory
