#pragma once

#include <cstddef>
#include <memory>

#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>

#include <kf0/Meta.hpp>

struct vxArray;

// How host values become builders and identities.
namespace kf::zero::hq::detail {

// A new builder of the class for the model, from the class's registered
// builder factory; none for a class without one.
std::unique_ptr<ModelElement::Builder> instantiateBuilder(meta::Class const& cls, Model const& model);

// A builder of the class for the model, given the fields of element `index`
// of a struct array: each field names a property of the class (or of a
// superclass), else "kf0:messages" NoSuchProperty is raised. A value takes
// its type's registered marshaler (a many-valued property one value per
// element); a contained element is a struct, which gives a child builder
// (one per element for a many-valued property); a referred element is a host
// object bound to an element of the property's class. None for anything
// but a struct element, or for a class without a builder factory.
std::unique_ptr<ModelElement::Builder> createBuilderFromStruct(vxArray const* array, std::size_t index,
                                                               Model const& model, meta::Class const& cls);
// The same, for a builder whose element is created before it is placed.
std::unique_ptr<ModelElement::Builder> createBuilderFromStructFirst(vxArray const* array, std::size_t index,
                                                                    Model const& model, meta::Class const& cls);

// The UUID of a host text that is one whole UUID (36 characters, hyphens
// after the 4th, 6th, 8th and 10th byte, digits of either case); none for
// any other host value.
boost::optional<boost::uuids::uuid> extractUuid(vxArray const* array);

}  // namespace kf::zero::hq::detail
