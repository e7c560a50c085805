/*
 * Defines the model element RunInfo from a single member list. The list macro is expanded three
 * times, for the handle, the implementation and the query terms, so a member added to it reaches
 * all of them. Callers work with the handle and create elements through its Builder. The extern
 * lines at the end keep including files from instantiating templates that RunInfo.cpp provides.
 */
#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data {

// The members of RunInfo (model/pattern/Members.hpp).
#define METRIC_DATA_RUN_INFO(_, c)                                   \
    _(c, Scalar, DashboardScope, dashboardScope, boost::uuids::uuid) \
    _(c, Scalar, User, user, std::u16string)                         \
    _(c, Scalar, Timestamp, timestamp, unsigned long)

// One run: the dashboard scope it ran for, the user and a time stamp.
class RunInfo : public dashboard::model::HandleOf<RunInfo, &detail::Pkg::metric_data_RunInfo> {
public:
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<RunInfo>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_RunInfo, METRIC_DATA_RUN_INFO)
};

// The member list has no copy operation, so nothing is declared here beyond the expanded members.
class RunInfo::Impl : public dashboard::model::ElementImplOf<RunInfo, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_RUN_INFO)
};

class RunInfo::Constrainables : public dashboard::model::ConstrainablesOf<RunInfo> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_RUN_INFO)
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::RunInfo, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::RunInfo);
