#pragma once

#include <string>

#include "collections/PrimitiveCollections.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/ValueType.hpp"

namespace metric::data {

// The members of MetricValueMetaInfo (model/pattern/Members.hpp).
#define METRIC_DATA_METRIC_VALUE_META_INFO(_, c)           \
    _(c, Scalar, Type, type, ValueType, ValueType::Double) \
    _(c, Scalar, Name, name, std::u16string)               \
    _(c, Primitives, Fields, fields, std::u16string)       \
    _(c, Primitives, EnumNames, enumNames, std::u16string) \
    _(c, Scalar, Unit, unit, std::u16string)               \
    _(c, Operation, copy)

// The description of the value an algorithm produces, for one locale: its
// kind, display name, field names, enumeration names and unit. Hidden from
// the scripting host.
class MetricValueMetaInfo
    : public dashboard::model::HandleOf<MetricValueMetaInfo, &detail::Pkg::metric_data_MetricValueMetaInfo> {
public:
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<MetricValueMetaInfo>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_MetricValueMetaInfo, METRIC_DATA_METRIC_VALUE_META_INFO)
};

class MetricValueMetaInfo::Impl
    : public dashboard::model::ElementImplOf<MetricValueMetaInfo, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_METRIC_VALUE_META_INFO)

    // The copy carries the type, the texts and both sequences.
    virtual MetricValueMetaInfo copy(kf::zero::Model const& targetModel) const;
};

class MetricValueMetaInfo::Constrainables : public dashboard::model::ConstrainablesOf<MetricValueMetaInfo> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_METRIC_VALUE_META_INFO)
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::MetricValueMetaInfo, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::MetricValueMetaInfo);
