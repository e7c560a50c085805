#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data {

// The members of ResultClassification (model/pattern/Members.hpp).
#define METRIC_DATA_RESULT_CLASSIFICATION(_, c)                        \
    _(c, Scalar, Configuration, configuration, std::u16string)         \
    _(c, Scalar, ThresholdConfig, thresholdConfig, boost::uuids::uuid) \
    _(c, Scalar, Threshold, threshold, boost::uuids::uuid)             \
    _(c, Scalar, Classification, classification, boost::uuids::uuid)   \
    _(c, Operation, copy)

// How one result was classified: the name of the configuration used and the
// UUIDs of the threshold configuration, threshold and classification that
// applied (by UUID, not by reference).
class ResultClassification
    : public dashboard::model::HandleOf<ResultClassification, &detail::Pkg::metric_data_ResultClassification> {
public:
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<ResultClassification>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_ResultClassification, METRIC_DATA_RESULT_CLASSIFICATION)
};

class ResultClassification::Impl
    : public dashboard::model::ElementImplOf<ResultClassification, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_RESULT_CLASSIFICATION)

    // The copy carries the four values under a new identity.
    virtual ResultClassification copy(kf::zero::Model const& targetModel) const;
};

class ResultClassification::Constrainables : public dashboard::model::ConstrainablesOf<ResultClassification> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_RESULT_CLASSIFICATION)
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::ResultClassification, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::ResultClassification);
