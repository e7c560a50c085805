#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/MetricDynamicValue.hpp"

namespace metric::data {

// The members of ParameterValue (model/pattern/Members.hpp).
#define METRIC_DATA_PARAMETER_VALUE(_, c)             \
    _(c, Key, ID, iD, std::u16string)                 \
    _(c, Contained, Value, value, MetricDynamicValue) \
    _(c, Operation, copy)

// The value of one algorithm parameter: its ID, which keys it in the maps
// that hold it, and a contained value element.
class ParameterValue : public dashboard::model::HandleOf<ParameterValue, &detail::Pkg::metric_data_ParameterValue> {
public:
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<ParameterValue>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_ParameterValue, METRIC_DATA_PARAMETER_VALUE)

    // A parameter value with an empty ID whose value is an empty text.
    static ParameterValue createEmptyInstance(kf::zero::Model const& targetModel);
};

class ParameterValue::Impl : public dashboard::model::ElementImplOf<ParameterValue, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_PARAMETER_VALUE)

    // The copy carries the ID and a copy of the value.
    virtual ParameterValue copy(kf::zero::Model const& targetModel) const;
};

class ParameterValue::Constrainables : public dashboard::model::ConstrainablesOf<ParameterValue> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_PARAMETER_VALUE)
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::ParameterValue, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::ParameterValue);
DASHBOARD_MAP_INSTANCES(extern, std::u16string, metric::data::ParameterValue);
