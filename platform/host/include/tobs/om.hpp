#pragma once

#include <cstddef>
#include <span>

#include <tobs/COSClass.hpp>

// The object functions of the host. Those that name a class define it when
// needed and raise "Vestra:class:UndefinedClass" when there is none.

// Whether the host runs its class system in USM mode (see host::Harness).
bool omGetTobsUsingUSM() noexcept;

// Whether an array holds host objects (class id 18).
bool omIsTOBS(vxArray const* array) noexcept;
// The object at an element of an object array, or null.
tobs::COSInterface* omGetArrayElement(vxArray const* array, std::size_t index) noexcept;
// The underlying array of the first object, or null; it stays the object's.
vxArray const* omGetUnderlyingArray(vxArray const* array) noexcept;
// The elements of the first object's underlying array when it has one, else
// the elements of the array.
std::size_t omGetNumberOfElementsInUnderlyingArray(vxArray const* array) noexcept;

// A 1-by-1 object array sharing the object at an element, or null when there
// is none.
vxArray* omCreateArrayOfElement(vxArray const* array, std::size_t index);
// The 1-by-N object array of the objects of several object arrays of one
// class, in order ("Vestra:array:InvalidArgument" for no arrays, an array that
// holds no objects, or objects of a second class).
vxArray* omConcatenateObjects(std::span<vxArray const* const> arrays);

// A 1-by-1 object of a class built on a built-in class, over a copy of an
// array of that built-in class ("Vestra:class:InvalidUnderlyingArray" for
// another array or class).
vxArray* omCreateBuiltinBasedArrayFromUnderlyingArray(tobs::InternedName className, vxArray const* array);
// An empty (0-by-0) object array of a class.
vxArray* omCreateTOBSEmpty(tobs::InternedName className);
// Constructs a 1-by-1 object of a class: the class's native storage
// (createInstance) is bound to a new object, which its constructor receives
// in plhs[0]. Raises "Vestra:class:UndefinedClass", "Vestra:class:AbstractClass",
// "Vestra:class:NoConstructor" and the errors of invokeMethod; on failure the
// object is released.
vxArray* omConstructObjectWithClient(tobs::InternedName className, tobs::COSClient const& client, int nrhs,
                                     tobs::COSValue const* prhs);
