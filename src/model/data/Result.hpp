#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include "collections/PrimitiveCollections.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/MetricDynamicValue.hpp"

namespace metric::data {

class ArtifactReference;

// The members of Result (model/pattern/Members.hpp).
#define METRIC_DATA_RESULT(_, c)                                               \
    _(c, Scalar, MetricID, metricID, std::u16string)                           \
    _(c, Scalar, TaskEvidenceUuid, taskEvidenceUuid, boost::uuids::uuid)       \
    _(c, Scalar, CollectionScopeUuid, collectionScopeUuid, boost::uuids::uuid) \
    _(c, Primitives, SourceResults, sourceResults, boost::uuids::uuid)         \
    _(c, Scalar, UserData, userData, std::u16string)                           \
    _(c, References, Artifacts, artifacts, ArtifactReference)                  \
    _(c, Contained, Value, value, MetricDynamicValue)                          \
    _(c, Operation, copy)

// One computed metric result: the metric that produced it, the artifacts it
// is about (referred to; each lists the result in its Results), the task
// evidence and collection scope it was computed in, the UUIDs of the results
// it was derived from, its contained value and free text.
class Result : public dashboard::model::HandleOf<Result, &detail::Pkg::metric_data_Result> {
public:
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<Result>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_Result, METRIC_DATA_RESULT)
};

}  // namespace metric::data

// Both handles of the opposite pair are complete before either implementation.
#include "model/data/ArtifactReference.hpp"

namespace metric::data {

class Result::Impl : public dashboard::model::ElementImplOf<Result, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_RESULT)

    // A live value is held.

    // The copy carries the four values, a copy of the value and the source
    // UUIDs; it refers to no artifact.
    virtual Result copy(kf::zero::Model const& targetModel) const;
};

class Result::Constrainables : public dashboard::model::ConstrainablesOf<Result> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_RESULT)
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::Result, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::Result);
