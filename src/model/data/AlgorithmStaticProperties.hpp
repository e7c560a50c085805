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
    using AlgorithmID =
        dashboard::model::Scalar<&detail::Pkg::metric_data_AlgorithmStaticProperties_AlgorithmID, std::u16string>;
    using Version = dashboard::model::Scalar<&detail::Pkg::metric_data_AlgorithmStaticProperties_Version, unsigned int>;
    using IsBuiltIn = dashboard::model::Scalar<&detail::Pkg::metric_data_AlgorithmStaticProperties_IsBuiltIn, bool>;
    using DashboardScope =
        dashboard::model::Scalar<&detail::Pkg::metric_data_AlgorithmStaticProperties_DashboardScope, std::u16string>;
    using ExecutionScope = dashboard::model::Contained<&detail::Pkg::metric_data_AlgorithmStaticProperties_ExecutionScope,
                                                       dqx::gdb::QueryConfiguration>;
    using ExecutionContext = dashboard::model::Scalar<&detail::Pkg::metric_data_AlgorithmStaticProperties_ExecutionContext,
                                                      Context, Context::None>;
    using DefaultParameterValues =
        dashboard::model::Map<&detail::Pkg::metric_data_AlgorithmStaticProperties_DefaultParameterValues,
                              std::u16string, ParameterValue, &ParameterValue::Impl::getID>;
    using ValueDataType = dashboard::model::Scalar<&detail::Pkg::metric_data_AlgorithmStaticProperties_ValueDataType,
                                                   ValueType, ValueType::Double>;
    using DataServiceDependencies =
        dashboard::model::Sequence<&detail::Pkg::metric_data_AlgorithmStaticProperties_DataServiceDependencies,
                                   AlgorithmDependency>;
    using Properties =
        dashboard::model::PropertyList<AlgorithmID, Version, IsBuiltIn, DashboardScope, ExecutionContext, ValueDataType,
                                       ExecutionScope, DefaultParameterValues, DataServiceDependencies>;
    using Builder = dashboard::model::BuilderOf<AlgorithmStaticProperties>;
    using HandleOf::HandleOf;

    static auto& algorithmID() { return term<AlgorithmID>(); }
    static auto& version() { return term<Version>(); }
    static auto& isBuiltIn() { return term<IsBuiltIn>(); }
    static auto& dashboardScope() { return term<DashboardScope>(); }
    static auto& executionScope() { return term<ExecutionScope>(); }
    static auto& executionContext() { return term<ExecutionContext>(); }
    static auto& defaultParameterValues() { return term<DefaultParameterValues>(); }
    static auto& valueDataType() { return term<ValueDataType>(); }
    static auto& dataServiceDependencies() { return term<DataServiceDependencies>(); }

    // The defaults, the dashboard scope "SoftwareUnit" and, as execution
    // scope, a copy of the platform's "StartPointQuery" configuration (none
    // when the platform has no such configuration), in the model.
    static AlgorithmStaticProperties createEmptyInstance(kf::zero::Model const& targetModel);
};

class AlgorithmStaticProperties::Impl
    : public dashboard::model::ElementImplOf<AlgorithmStaticProperties, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    std::u16string const& getAlgorithmID() const noexcept { return get<AlgorithmID>(); }
    void setAlgorithmID(std::u16string const& id) { set<AlgorithmID>(id); }
    unsigned int getVersion() const noexcept { return get<Version>(); }
    void setVersion(unsigned int version) { set<Version>(version); }
    bool getIsBuiltIn() const noexcept { return get<IsBuiltIn>(); }
    void setIsBuiltIn(bool builtIn) { set<IsBuiltIn>(builtIn); }
    std::u16string const& getDashboardScope() const noexcept { return get<DashboardScope>(); }
    void setDashboardScope(std::u16string const& scope) { set<DashboardScope>(scope); }
    Context getExecutionContext() const noexcept { return get<ExecutionContext>(); }
    void setExecutionContext(Context context) { set<ExecutionContext>(context); }
    ValueType getValueDataType() const noexcept { return get<ValueDataType>(); }
    void setValueDataType(ValueType type) { set<ValueDataType>(type); }

    dqx::gdb::QueryConfiguration getExecutionScope() const { return get<ExecutionScope>(); }
    void setExecutionScope(dqx::gdb::QueryConfiguration const& scope) { set<ExecutionScope>(scope); }
    void basicSetExecutionScope(dqx::gdb::QueryConfiguration const& scope) { basicSet<ExecutionScope>(scope); }
    dqx::gdb::QueryConfiguration createIntoExecutionScope(dqx::gdb::QueryConfiguration::BuilderWrapper builder,
                                                          boost::uuids::uuid const& uuid = {}) {
        return createInto<ExecutionScope>(builder, uuid);
    }

    auto& getDefaultParameterValues() const { return get<DefaultParameterValues>(); }
    auto& getDefaultParameterValuesMutable() const { return getMutable<DefaultParameterValues>(); }
    bool hasDefaultParameterValues() const { return has<DefaultParameterValues>(); }
    ParameterValue createIntoDefaultParameterValues(ParameterValue::BuilderWrapper builder,
                                                    boost::uuids::uuid const& uuid = {}) {
        return createInto<DefaultParameterValues>(builder, uuid);
    }

    auto& getDataServiceDependencies() const { return get<DataServiceDependencies>(); }
    auto& getDataServiceDependenciesMutable() const { return getMutable<DataServiceDependencies>(); }
    bool hasDataServiceDependencies() const { return has<DataServiceDependencies>(); }
    AlgorithmDependency createIntoDataServiceDependencies(AlgorithmDependency::BuilderWrapper builder,
                                                          boost::uuids::uuid const& uuid = {}) {
        return createInto<DataServiceDependencies>(builder, uuid);
    }

    // The copy carries the values and copies of the default parameter values,
    // the execution scope and the dependencies.
    virtual AlgorithmStaticProperties copy(kf::zero::Model const& targetModel) const;
};

class AlgorithmStaticProperties::Constrainables : public dashboard::model::ConstrainablesOf<AlgorithmStaticProperties> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<AlgorithmID> algorithmID = dashboard::model::instanceTerm<AlgorithmID>(*this);
    dashboard::model::InstanceTerm<Version> version = dashboard::model::instanceTerm<Version>(*this);
    dashboard::model::InstanceTerm<IsBuiltIn> isBuiltIn = dashboard::model::instanceTerm<IsBuiltIn>(*this);
    dashboard::model::InstanceTerm<DashboardScope> dashboardScope = dashboard::model::instanceTerm<DashboardScope>(*this);
    dashboard::model::InstanceTerm<ExecutionContext> executionContext =
        dashboard::model::instanceTerm<ExecutionContext>(*this);
    dashboard::model::InstanceTerm<ValueDataType> valueDataType = dashboard::model::instanceTerm<ValueDataType>(*this);
    dashboard::model::InstanceTerm<ExecutionScope> executionScope = dashboard::model::instanceTerm<ExecutionScope>(*this);
    dashboard::model::InstanceTerm<DefaultParameterValues> defaultParameterValues =
        dashboard::model::instanceTerm<DefaultParameterValues>(*this);
    dashboard::model::InstanceTerm<DataServiceDependencies> dataServiceDependencies =
        dashboard::model::instanceTerm<DataServiceDependencies>(*this);
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::AlgorithmStaticProperties, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::AlgorithmStaticProperties);
