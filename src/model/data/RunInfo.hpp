#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data {

// One run: the dashboard scope it ran for, the user and a time stamp.
class RunInfo : public dashboard::model::HandleOf<RunInfo, &detail::Pkg::metric_data_RunInfo> {
public:
    class Impl;
    class Constrainables;
    using DashboardScope =
        dashboard::model::Scalar<&detail::Pkg::metric_data_RunInfo_DashboardScope, boost::uuids::uuid>;
    using User = dashboard::model::Scalar<&detail::Pkg::metric_data_RunInfo_User, std::u16string>;
    using Timestamp = dashboard::model::Scalar<&detail::Pkg::metric_data_RunInfo_Timestamp, unsigned long>;
    using Properties = dashboard::model::PropertyList<DashboardScope, User, Timestamp>;
    using Builder = dashboard::model::BuilderOf<RunInfo>;
    using HandleOf::HandleOf;

    static auto& dashboardScope() { return term<DashboardScope>(); }
    static auto& user() { return term<User>(); }
    static auto& timestamp() { return term<Timestamp>(); }
};

class RunInfo::Impl : public dashboard::model::ElementImplOf<RunInfo, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    boost::uuids::uuid const& getDashboardScope() const noexcept { return get<DashboardScope>(); }
    void setDashboardScope(boost::uuids::uuid const& uuid) { set<DashboardScope>(uuid); }
    std::u16string const& getUser() const noexcept { return get<User>(); }
    void setUser(std::u16string const& user) { set<User>(user); }
    unsigned long getTimestamp() const noexcept { return get<Timestamp>(); }
    void setTimestamp(unsigned long timestamp) { set<Timestamp>(timestamp); }
};

class RunInfo::Constrainables : public dashboard::model::ConstrainablesOf<RunInfo> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<DashboardScope> dashboardScope =
        dashboard::model::instanceTerm<DashboardScope>(*this);
    dashboard::model::InstanceTerm<User> user = dashboard::model::instanceTerm<User>(*this);
    dashboard::model::InstanceTerm<Timestamp> timestamp = dashboard::model::instanceTerm<Timestamp>(*this);
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::RunInfo, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::RunInfo);
