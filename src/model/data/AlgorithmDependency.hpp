/*
 * Describes a dependency as an element with one text, the ID, and a copy operation. The member
 * list feeds the handle, the implementation and the query class, while the operation itself is
 * written by hand in the implementation.
 */
#pragma once

#include <string>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data {

// The members of AlgorithmDependency (model/pattern/Members.hpp).
#define METRIC_DATA_ALGORITHM_DEPENDENCY(_, c) \
    _(c, Scalar, ID, iD, std::u16string)       \
    _(c, Operation, copy)

// A dependency of an algorithm on another one, by its ID.
class AlgorithmDependency
    : public dashboard::model::HandleOf<AlgorithmDependency, &detail::Pkg::metric_data_AlgorithmDependency> {
public:
    // Defined after the handle, which its base takes as a template argument.
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<AlgorithmDependency>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_AlgorithmDependency, METRIC_DATA_ALGORITHM_DEPENDENCY)
};

class AlgorithmDependency::Impl
    : public dashboard::model::ElementImplOf<AlgorithmDependency, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    // Covers the members from the list; copy appears there as an Operation but still needs its own
    // declaration below and its body in the .cpp.
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_ALGORITHM_DEPENDENCY)

    virtual AlgorithmDependency copy(kf::zero::Model const& targetModel) const;
};

class AlgorithmDependency::Constrainables : public dashboard::model::ConstrainablesOf<AlgorithmDependency> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_ALGORITHM_DEPENDENCY)
};

}  // namespace metric::data

// The .cpp repeats this with an empty first argument to supply the definitions.
DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::AlgorithmDependency, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::AlgorithmDependency);
