#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include <dqx/gdb/QueryConfiguration.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/AlgorithmDependency.hpp"
#include "model/data/Context.hpp"
#include "model/data/ParameterValue.hpp"
#include "model/data/ValueType.hpp"

namespace metric::data {

// The members of AlgorithmStaticProperties (model/pattern/Members.hpp).
#define METRIC_DATA_ALGORITHM_STATIC_PROPERTIES(_, c)                                         \
    _(c, Scalar, AlgorithmID, algorithmID, std::u16string)                                    \
    _(c, Scalar, Version, version, unsigned int)                                              \
    _(c, Scalar, IsBuiltIn, isBuiltIn, bool)                                                  \
    _(c, Scalar, DashboardScope, dashboardScope, std::u16string)                              \
    _(c, Scalar, ExecutionContext, executionContext, Context, Context::None)                  \
    _(c, Scalar, ValueDataType, valueDataType, ValueType, ValueType::Double)                  \
    _(c, Contained, ExecutionScope, executionScope, dqx::gdb::QueryConfiguration)             \
    _(c, Map, DefaultParameterValues, defaultParameterValues, std::u16string, ParameterValue, \
      &ParameterValue::Impl::getID)                                                           \
    _(c, Sequence, DataServiceDependencies, dataServiceDependencies, AlgorithmDependency)     \
    _(c, Operation, copy)

// The static description of a metric algorithm: which algorithm in which
// version, whether it is built in, its dashboard scope, the query that
// decides where it executes, its execution context, the defaults of its
// parameters, the type of its value and the data services it depends on.
class AlgorithmStaticProperties
    : public dashboard::model::HandleOf<AlgorithmStaticProperties,
                                        &detail::Pkg::metric_data_AlgorithmStaticProperties> {
public:
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<AlgorithmStaticProperties>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_AlgorithmStaticProperties, METRIC_DATA_ALGORITHM_STATIC_PROPERTIES)

    // The defaults, the dashboard scope "SoftwareUnit" and, as execution
    // scope, a copy of the platform's "StartPointQuery" configuration (none
    // when the platform has no such configuration), in the model.
    static AlgorithmStaticProperties createEmptyInstance(kf::zero::Model const& targetModel);
};

class AlgorithmStaticProperties::Impl
    : public dashboard::model::ElementImplOf<AlgorithmStaticProperties, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_ALGORITHM_STATIC_PROPERTIES)

    // The copy carries the values and copies of the default parameter values,
    // the execution scope and the dependencies.
    virtual AlgorithmStaticProperties copy(kf::zero::Model const& targetModel) const;
};

class AlgorithmStaticProperties::Constrainables : public dashboard::model::ConstrainablesOf<AlgorithmStaticProperties> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_ALGORITHM_STATIC_PROPERTIES)
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::AlgorithmStaticProperties, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::AlgorithmStaticProperties);
