#pragma once

#include <string>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data {

// The localized display name of one algorithm parameter, keyed by its ID in
// the maps that hold it.
class ParameterMetaInfo
    : public dashboard::model::HandleOf<ParameterMetaInfo, &detail::Pkg::metric_data_ParameterMetaInfo> {
public:
    class Impl;
    class Constrainables;
    using ID = dashboard::model::Key<&detail::Pkg::metric_data_ParameterMetaInfo_ID, std::u16string>;
    using Name = dashboard::model::Scalar<&detail::Pkg::metric_data_ParameterMetaInfo_Name, std::u16string>;
    using Properties = dashboard::model::PropertyList<ID, Name>;
    using Builder = dashboard::model::BuilderOf<ParameterMetaInfo>;
    using HandleOf::HandleOf;

    static auto& iD() { return term<ID>(); }
    static auto& name() { return term<Name>(); }
};

class ParameterMetaInfo::Impl
    : public dashboard::model::ElementImplOf<ParameterMetaInfo, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    std::u16string const& getID() const noexcept { return get<ID>(); }
    void setID(std::u16string const& id) { set<ID>(id); }
    std::u16string const& getName() const noexcept { return get<Name>(); }
    void setName(std::u16string const& name) { set<Name>(name); }

    virtual ParameterMetaInfo copy(kf::zero::Model const& targetModel) const;
};

class ParameterMetaInfo::Constrainables : public dashboard::model::ConstrainablesOf<ParameterMetaInfo> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<ID> iD = dashboard::model::instanceTerm<ID>(*this);
    dashboard::model::InstanceTerm<Name> name = dashboard::model::instanceTerm<Name>(*this);
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::ParameterMetaInfo, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::ParameterMetaInfo);
DASHBOARD_MAP_INSTANCES(extern, std::u16string, metric::data::ParameterMetaInfo);
