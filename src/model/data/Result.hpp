#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/MetricDynamicValue.hpp"

namespace metric::data {

class ArtifactReference;

// One computed metric result: the metric that produced it, the artifacts it
// is about (referred to; each lists the result in its Results), the task
// evidence and collection scope it was computed in, the UUIDs of the results
// it was derived from, its contained value and free text.
class Result : public dashboard::model::HandleOf<Result, &detail::Pkg::metric_data_Result> {
public:
    class Impl;
    class Constrainables;
    using MetricID = dashboard::model::Scalar<&detail::Pkg::metric_data_Result_MetricID, std::u16string>;
    using TaskEvidenceUuid =
        dashboard::model::Scalar<&detail::Pkg::metric_data_Result_TaskEvidenceUuid, boost::uuids::uuid>;
    using CollectionScopeUuid =
        dashboard::model::Scalar<&detail::Pkg::metric_data_Result_CollectionScopeUuid, boost::uuids::uuid>;
    using SourceResults =
        dashboard::model::Primitives<&detail::Pkg::metric_data_Result_SourceResults, boost::uuids::uuid>;
    using UserData = dashboard::model::Scalar<&detail::Pkg::metric_data_Result_UserData, std::u16string>;
    using Artifacts = dashboard::model::References<&detail::Pkg::metric_data_Result_Artifacts, ArtifactReference>;
    using Value = dashboard::model::Contained<&detail::Pkg::metric_data_Result_Value, MetricDynamicValue>;
    using Properties = dashboard::model::PropertyList<MetricID, TaskEvidenceUuid, CollectionScopeUuid, SourceResults,
                                                      UserData, Artifacts, Value>;
    using Builder = dashboard::model::BuilderOf<Result>;
    using HandleOf::HandleOf;

    static auto& metricID() { return term<MetricID>(); }
    static auto& taskEvidenceUuid() { return term<TaskEvidenceUuid>(); }
    static auto& collectionScopeUuid() { return term<CollectionScopeUuid>(); }
    static auto& userData() { return term<UserData>(); }
    static auto& value() { return term<Value>(); }
    static auto& artifacts() { return term<Artifacts>(); }
};

}  // namespace metric::data

// Both handles of the opposite pair are complete before either implementation.
#include "model/data/ArtifactReference.hpp"

namespace metric::data {

class Result::Impl : public dashboard::model::ElementImplOf<Result, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    std::u16string const& getMetricID() const noexcept { return get<MetricID>(); }
    void setMetricID(std::u16string const& id) { set<MetricID>(id); }
    boost::uuids::uuid const& getTaskEvidenceUuid() const noexcept { return get<TaskEvidenceUuid>(); }
    void setTaskEvidenceUuid(boost::uuids::uuid const& uuid) { set<TaskEvidenceUuid>(uuid); }
    boost::uuids::uuid const& getCollectionScopeUuid() const noexcept { return get<CollectionScopeUuid>(); }
    void setCollectionScopeUuid(boost::uuids::uuid const& uuid) { set<CollectionScopeUuid>(uuid); }
    std::u16string const& getUserData() const noexcept { return get<UserData>(); }
    void setUserData(std::u16string const& text) { set<UserData>(text); }

    auto& getSourceResults() const { return get<SourceResults>(); }
    auto& getSourceResultsMutable() const { return getMutable<SourceResults>(); }
    bool hasSourceResults() const { return has<SourceResults>(); }

    // Refused on a proxy (CannotModifyProxy).
    auto& getArtifacts() const { return get<Artifacts>(); }
    auto& getArtifactsMutable() const { return getMutable<Artifacts>(); }
    bool hasArtifacts() const { return has<Artifacts>(); }

    MetricDynamicValue getValue() const { return get<Value>(); }
    // A live value is held.
    bool hasValue() const { return has<Value>(); }
    void setValue(MetricDynamicValue const& value) { set<Value>(value); }
    void basicSetValue(MetricDynamicValue const& value) { basicSet<Value>(value); }
    MetricDynamicValue createIntoValue(MetricDynamicValue::BuilderWrapper builder,
                                       boost::uuids::uuid const& uuid = {}) {
        return createInto<Value>(builder, uuid);
    }

    // The copy carries the four values, a copy of the value and the source
    // UUIDs; it refers to no artifact.
    virtual Result copy(kf::zero::Model const& targetModel) const;
};

class Result::Constrainables : public dashboard::model::ConstrainablesOf<Result> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<MetricID> metricID = dashboard::model::instanceTerm<MetricID>(*this);
    dashboard::model::InstanceTerm<TaskEvidenceUuid> taskEvidenceUuid =
        dashboard::model::instanceTerm<TaskEvidenceUuid>(*this);
    dashboard::model::InstanceTerm<CollectionScopeUuid> collectionScopeUuid =
        dashboard::model::instanceTerm<CollectionScopeUuid>(*this);
    dashboard::model::InstanceTerm<UserData> userData = dashboard::model::instanceTerm<UserData>(*this);
    dashboard::model::InstanceTerm<Value> value = dashboard::model::instanceTerm<Value>(*this);
    dashboard::model::InstanceTerm<Artifacts> artifacts = dashboard::model::instanceTerm<Artifacts>(*this);
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::Result, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::Result);
