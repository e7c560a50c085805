/*
 * Declares the element that pairs a parameter's ID with its display name, as handle,
 * implementation and query terms generated from one member list. ID is listed as Key rather than
 * Scalar, which is what lets maps index these elements by it.
 */
#pragma once

#include <string>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data {

// The members of ParameterMetaInfo (model/pattern/Members.hpp).
#define METRIC_DATA_PARAMETER_META_INFO(_, c) \
    _(c, Key, ID, iD, std::u16string)         \
    _(c, Scalar, Name, name, std::u16string)  \
    _(c, Operation, copy)

// The localized display name of one algorithm parameter, keyed by its ID in
// the maps that hold it.
class ParameterMetaInfo
    : public dashboard::model::HandleOf<ParameterMetaInfo, &detail::Pkg::metric_data_ParameterMetaInfo> {
public:
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<ParameterMetaInfo>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_ParameterMetaInfo, METRIC_DATA_PARAMETER_META_INFO)
};

// Derives straight from the general element implementation, and its copy is virtual but not
// abstract, so a subclass may replace it and need not.
class ParameterMetaInfo::Impl
    : public dashboard::model::ElementImplOf<ParameterMetaInfo, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_PARAMETER_META_INFO)

    virtual ParameterMetaInfo copy(kf::zero::Model const& targetModel) const;
};

class ParameterMetaInfo::Constrainables : public dashboard::model::ConstrainablesOf<ParameterMetaInfo> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_PARAMETER_META_INFO)
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::ParameterMetaInfo, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::ParameterMetaInfo);
// The key type given here has to match the type of ID in the member list, and the same line
// without extern stands in ParameterMetaInfo.cpp.
DASHBOARD_MAP_INSTANCES(extern, std::u16string, metric::data::ParameterMetaInfo);
