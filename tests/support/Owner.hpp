#pragma once

// A test class built on the library's element pattern that owns library
// elements: two maps of parameter values keyed by their ID, a map of
// parameter names and a sequence of dependencies.

#include <string>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>

#include "model/Generated.hpp"
#include "model/data/AlgorithmDependency.hpp"
#include "model/data/ParameterMetaInfo.hpp"
#include "model/data/ParameterValue.hpp"

namespace testmodel {

kf::zero::meta::Class const& ownerClass();
kf::zero::meta::Property const& ownerParameters();    // index 1
kf::zero::meta::Property const& ownerDefaults();      // index 2
kf::zero::meta::Property const& ownerNames();         // index 3
kf::zero::meta::Property const& ownerDependencies();  // index 4

class Owner : public dashboard::model::HandleOf<Owner, &ownerClass> {
public:
    class Impl;
    using Parameters = dashboard::model::Map<&ownerParameters, std::u16string, metric::data::ParameterValue,
                                             &metric::data::ParameterValue::Impl::getID>;
    using Defaults = dashboard::model::Map<&ownerDefaults, std::u16string, metric::data::ParameterValue,
                                           &metric::data::ParameterValue::Impl::getID>;
    using Names = dashboard::model::Map<&ownerNames, std::u16string, metric::data::ParameterMetaInfo,
                                        &metric::data::ParameterMetaInfo::Impl::getID>;
    using Dependencies = dashboard::model::Sequence<&ownerDependencies, metric::data::AlgorithmDependency>;
    using Properties = dashboard::model::PropertyList<Parameters, Defaults, Names, Dependencies>;
    using Builder = dashboard::model::BuilderOf<Owner>;
    using HandleOf::HandleOf;
};

class Owner::Impl : public dashboard::model::ElementImplOf<Owner, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
};

}  // namespace testmodel
