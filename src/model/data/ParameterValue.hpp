#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/MetricDynamicValue.hpp"

namespace metric::data {

// The value of one algorithm parameter: its ID, which keys it in the maps
// that hold it, and a contained value element.
class ParameterValue : public dashboard::model::HandleOf<ParameterValue, &detail::Pkg::metric_data_ParameterValue> {
public:
    class Impl;
    class Constrainables;
    using ID = dashboard::model::Key<&detail::Pkg::metric_data_ParameterValue_ID, std::u16string>;
    using Value = dashboard::model::Contained<&detail::Pkg::metric_data_ParameterValue_Value, MetricDynamicValue>;
    using Properties = dashboard::model::PropertyList<ID, Value>;
    using Builder = dashboard::model::BuilderOf<ParameterValue>;
    using HandleOf::HandleOf;

    static auto& iD() { return term<ID>(); }
    static auto& value() { return term<Value>(); }

    // A parameter value with an empty ID whose value is an empty text.
    static ParameterValue createEmptyInstance(kf::zero::Model const& targetModel);
};

class ParameterValue::Impl : public dashboard::model::ElementImplOf<ParameterValue, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    std::u16string const& getID() const noexcept { return get<ID>(); }
    void setID(std::u16string const& id) { set<ID>(id); }

    MetricDynamicValue getValue() const { return get<Value>(); }
    void setValue(MetricDynamicValue const& value) { set<Value>(value); }
    void basicSetValue(MetricDynamicValue const& value) { basicSet<Value>(value); }
    MetricDynamicValue createIntoValue(MetricDynamicValue::BuilderWrapper builder, boost::uuids::uuid const& uuid = {}) {
        return createInto<Value>(builder, uuid);
    }

    // The copy carries the ID and a copy of the value.
    virtual ParameterValue copy(kf::zero::Model const& targetModel) const;
};

class ParameterValue::Constrainables : public dashboard::model::ConstrainablesOf<ParameterValue> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<ID> iD = dashboard::model::instanceTerm<ID>(*this);
    dashboard::model::InstanceTerm<Value> value = dashboard::model::instanceTerm<Value>(*this);
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::ParameterValue, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::ParameterValue);
DASHBOARD_MAP_INSTANCES(extern, std::u16string, metric::data::ParameterValue);
