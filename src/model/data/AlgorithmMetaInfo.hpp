#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/MetricValueMetaInfo.hpp"
#include "model/data/ParameterMetaInfo.hpp"

namespace metric::data {

// The descriptive texts of an algorithm for one locale: name, description,
// the locale, which keys it in the maps that hold it, the description of its
// value and the display names of its parameters by parameter ID.
class AlgorithmMetaInfo
    : public dashboard::model::HandleOf<AlgorithmMetaInfo, &detail::Pkg::metric_data_AlgorithmMetaInfo> {
public:
    class Impl;
    class Constrainables;
    using Name = dashboard::model::Scalar<&detail::Pkg::metric_data_AlgorithmMetaInfo_Name, std::u16string>;
    using Description =
        dashboard::model::Scalar<&detail::Pkg::metric_data_AlgorithmMetaInfo_Description, std::u16string>;
    using Locale = dashboard::model::Key<&detail::Pkg::metric_data_AlgorithmMetaInfo_Locale, std::string>;
    using ValueName =
        dashboard::model::Contained<&detail::Pkg::metric_data_AlgorithmMetaInfo_ValueName, MetricValueMetaInfo>;
    using ParameterNames = dashboard::model::Map<&detail::Pkg::metric_data_AlgorithmMetaInfo_ParameterNames,
                                                 std::u16string, ParameterMetaInfo, &ParameterMetaInfo::Impl::getID>;
    using Properties = dashboard::model::PropertyList<Name, Description, Locale, ValueName, ParameterNames>;
    using Builder = dashboard::model::BuilderOf<AlgorithmMetaInfo>;
    using HandleOf::HandleOf;

    static auto& name() { return term<Name>(); }
    static auto& description() { return term<Description>(); }
    static auto& locale() { return term<Locale>(); }
    static auto& valueName() { return term<ValueName>(); }
    static auto& parameterNames() { return term<ParameterNames>(); }

    // Empty texts, no parameter names and a value description with its
    // defaults, in the model.
    static AlgorithmMetaInfo createEmptyInstance(kf::zero::Model const& targetModel);
};

class AlgorithmMetaInfo::Impl : public dashboard::model::ElementImplOf<AlgorithmMetaInfo, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    std::u16string const& getName() const noexcept { return get<Name>(); }
    void setName(std::u16string const& name) { set<Name>(name); }
    std::u16string const& getDescription() const noexcept { return get<Description>(); }
    void setDescription(std::u16string const& description) { set<Description>(description); }
    std::string const& getLocale() const noexcept { return get<Locale>(); }
    void setLocale(std::string const& locale) { set<Locale>(locale); }

    MetricValueMetaInfo getValueName() const { return get<ValueName>(); }
    void setValueName(MetricValueMetaInfo const& value) { set<ValueName>(value); }
    void basicSetValueName(MetricValueMetaInfo const& value) { basicSet<ValueName>(value); }
    MetricValueMetaInfo createIntoValueName(MetricValueMetaInfo::BuilderWrapper builder,
                                            boost::uuids::uuid const& uuid = {}) {
        return createInto<ValueName>(builder, uuid);
    }

    auto& getParameterNames() const { return get<ParameterNames>(); }
    auto& getParameterNamesMutable() const { return getMutable<ParameterNames>(); }
    bool hasParameterNames() const { return has<ParameterNames>(); }
    ParameterMetaInfo createIntoParameterNames(ParameterMetaInfo::BuilderWrapper builder,
                                               boost::uuids::uuid const& uuid = {}) {
        return createInto<ParameterNames>(builder, uuid);
    }

    // The copy carries the texts, a copy of the value description and copies
    // of the parameter names.
    virtual AlgorithmMetaInfo copy(kf::zero::Model const& targetModel) const;
};

class AlgorithmMetaInfo::Constrainables : public dashboard::model::ConstrainablesOf<AlgorithmMetaInfo> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<Name> name = dashboard::model::instanceTerm<Name>(*this);
    dashboard::model::InstanceTerm<Description> description = dashboard::model::instanceTerm<Description>(*this);
    dashboard::model::InstanceTerm<Locale> locale = dashboard::model::instanceTerm<Locale>(*this);
    dashboard::model::InstanceTerm<ValueName> valueName = dashboard::model::instanceTerm<ValueName>(*this);
    dashboard::model::InstanceTerm<ParameterNames> parameterNames =
        dashboard::model::instanceTerm<ParameterNames>(*this);
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::AlgorithmMetaInfo, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::AlgorithmMetaInfo);
DASHBOARD_MAP_INSTANCES(extern, std::string, metric::data::AlgorithmMetaInfo);
