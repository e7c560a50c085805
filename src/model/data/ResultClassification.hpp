#pragma once

#include <string>

#include <boost/uuid/uuid.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"

namespace metric::data {

// How one result was classified: the name of the configuration used and the
// UUIDs of the threshold configuration, threshold and classification that
// applied (by UUID, not by reference).
class ResultClassification
    : public dashboard::model::HandleOf<ResultClassification, &detail::Pkg::metric_data_ResultClassification> {
public:
    class Impl;
    class Constrainables;
    using Configuration =
        dashboard::model::Scalar<&detail::Pkg::metric_data_ResultClassification_Configuration, std::u16string>;
    using ThresholdConfig =
        dashboard::model::Scalar<&detail::Pkg::metric_data_ResultClassification_ThresholdConfig, boost::uuids::uuid>;
    using Threshold =
        dashboard::model::Scalar<&detail::Pkg::metric_data_ResultClassification_Threshold, boost::uuids::uuid>;
    using Classification =
        dashboard::model::Scalar<&detail::Pkg::metric_data_ResultClassification_Classification, boost::uuids::uuid>;
    using Properties = dashboard::model::PropertyList<Configuration, ThresholdConfig, Threshold, Classification>;
    using Builder = dashboard::model::BuilderOf<ResultClassification>;
    using HandleOf::HandleOf;

    static auto& configuration() { return term<Configuration>(); }
    static auto& thresholdConfig() { return term<ThresholdConfig>(); }
    static auto& threshold() { return term<Threshold>(); }
    static auto& classification() { return term<Classification>(); }
};

class ResultClassification::Impl
    : public dashboard::model::ElementImplOf<ResultClassification, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    std::u16string const& getConfiguration() const noexcept { return get<Configuration>(); }
    void setConfiguration(std::u16string const& name) { set<Configuration>(name); }
    boost::uuids::uuid const& getThresholdConfig() const noexcept { return get<ThresholdConfig>(); }
    void setThresholdConfig(boost::uuids::uuid const& uuid) { set<ThresholdConfig>(uuid); }
    boost::uuids::uuid const& getThreshold() const noexcept { return get<Threshold>(); }
    void setThreshold(boost::uuids::uuid const& uuid) { set<Threshold>(uuid); }
    boost::uuids::uuid const& getClassification() const noexcept { return get<Classification>(); }
    void setClassification(boost::uuids::uuid const& uuid) { set<Classification>(uuid); }

    // The copy carries the four values under a new identity.
    virtual ResultClassification copy(kf::zero::Model const& targetModel) const;
};

class ResultClassification::Constrainables : public dashboard::model::ConstrainablesOf<ResultClassification> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<Configuration> configuration = dashboard::model::instanceTerm<Configuration>(*this);
    dashboard::model::InstanceTerm<ThresholdConfig> thresholdConfig =
        dashboard::model::instanceTerm<ThresholdConfig>(*this);
    dashboard::model::InstanceTerm<Threshold> threshold = dashboard::model::instanceTerm<Threshold>(*this);
    dashboard::model::InstanceTerm<Classification> classification =
        dashboard::model::instanceTerm<Classification>(*this);
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::ResultClassification, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, metric::data::ResultClassification);
