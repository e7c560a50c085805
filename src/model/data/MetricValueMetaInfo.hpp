#pragma once

#include <string>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/ValueType.hpp"

namespace metric::data {

// The description of the value an algorithm produces, for one locale: its
// kind, display name, field names, enumeration names and unit. Hidden from
// the scripting host.
class MetricValueMetaInfo
    : public dashboard::model::HandleOf<MetricValueMetaInfo, &detail::Pkg::metric_data_MetricValueMetaInfo> {
public:
    class Impl;
    class Constrainables;
    using Type = dashboard::model::Scalar<&detail::Pkg::metric_data_MetricValueMetaInfo_Type, ValueType,
                                          ValueType::Double>;
    using Name = dashboard::model::Scalar<&detail::Pkg::metric_data_MetricValueMetaInfo_Name, std::u16string>;
    using Fields = dashboard::model::Primitives<&detail::Pkg::metric_data_MetricValueMetaInfo_Fields, std::u16string>;
    using EnumNames =
        dashboard::model::Primitives<&detail::Pkg::metric_data_MetricValueMetaInfo_EnumNames, std::u16string>;
    using Unit = dashboard::model::Scalar<&detail::Pkg::metric_data_MetricValueMetaInfo_Unit, std::u16string>;
    using Properties = dashboard::model::PropertyList<Type, Name, Fields, EnumNames, Unit>;
    using Builder = dashboard::model::BuilderOf<MetricValueMetaInfo>;
    using HandleOf::HandleOf;

    static auto& type() { return term<Type>(); }
    static auto& name() { return term<Name>(); }
    static auto& unit() { return term<Unit>(); }
};

class MetricValueMetaInfo::Impl
    : public dashboard::model::ElementImplOf<MetricValueMetaInfo, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    ValueType getType() const noexcept { return get<Type>(); }
    void setType(ValueType type) { set<Type>(type); }
    std::u16string const& getName() const noexcept { return get<Name>(); }
    void setName(std::u16string const& name) { set<Name>(name); }
    std::u16string const& getUnit() const noexcept { return get<Unit>(); }
    void setUnit(std::u16string const& unit) { set<Unit>(unit); }

    auto& getFields() const { return get<Fields>(); }
    auto& getFieldsMutable() const { return get<Fields>(); }
    bool hasFields() const { return has<Fields>(); }
    auto& getEnumNames() const { return get<EnumNames>(); }
    auto& getEnumNamesMutable() const { return get<EnumNames>(); }
    bool hasEnumNames() const { return has<EnumNames>(); }

    // The copy carries the type, the texts and both sequences.
    virtual MetricValueMetaInfo copy(kf::zero::Model const& targetModel) const;
};

class MetricValueMetaInfo::Constrainables : public dashboard::model::ConstrainablesOf<MetricValueMetaInfo> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<Type> type = dashboard::model::instanceTerm<Type>(*this);
    dashboard::model::InstanceTerm<Name> name = dashboard::model::instanceTerm<Name>(*this);
    dashboard::model::InstanceTerm<Unit> unit = dashboard::model::instanceTerm<Unit>(*this);
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::MetricValueMetaInfo, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::MetricValueMetaInfo);
