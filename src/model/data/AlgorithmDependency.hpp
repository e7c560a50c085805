#pragma once

#include <string>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data {

// A dependency of an algorithm on another one, by its ID.
class AlgorithmDependency
    : public dashboard::model::HandleOf<AlgorithmDependency, &detail::Pkg::metric_data_AlgorithmDependency> {
public:
    class Impl;
    class Constrainables;
    using ID = dashboard::model::Scalar<&detail::Pkg::metric_data_AlgorithmDependency_ID, std::u16string>;
    using Properties = dashboard::model::PropertyList<ID>;
    using Builder = dashboard::model::BuilderOf<AlgorithmDependency>;
    using HandleOf::HandleOf;

    static auto& iD() { return term<ID>(); }
};

class AlgorithmDependency::Impl
    : public dashboard::model::ElementImplOf<AlgorithmDependency, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    std::u16string const& getID() const noexcept { return get<ID>(); }
    void setID(std::u16string const& id) { set<ID>(id); }

    virtual AlgorithmDependency copy(kf::zero::Model const& targetModel) const;
};

class AlgorithmDependency::Constrainables : public dashboard::model::ConstrainablesOf<AlgorithmDependency> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<ID> iD = dashboard::model::instanceTerm<ID>(*this);
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::AlgorithmDependency, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::AlgorithmDependency);
