#pragma once

#include <boost/uuid/uuid.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/MetricDynamicValue.hpp"

namespace metric::data {

// A value of kind Distribution: a histogram as bin counts and contained
// bin-edge values, with no constraint between the two.
class DistributionValue
    : public dashboard::model::HandleOf<DistributionValue, &detail::Pkg::metric_data_DistributionValue,
                                        MetricDynamicValue> {
public:
    class Impl;
    class Constrainables;
    using BinCounts =
        dashboard::model::Primitives<&detail::Pkg::metric_data_DistributionValue_BinCounts, unsigned long>;
    using BinEdges =
        dashboard::model::Sequence<&detail::Pkg::metric_data_DistributionValue_BinEdges, MetricDynamicValue>;
    using Properties = dashboard::model::PropertyList<BinCounts, BinEdges>;
    using Builder = dashboard::model::BuilderOf<DistributionValue>;
    using HandleOf::HandleOf;

    static auto& binEdges() { return term<BinEdges>(); }
};

class DistributionValue::Impl : public dashboard::model::ElementImplOf<DistributionValue, MetricDynamicValue::Impl> {
public:
    using ElementImplOf::ElementImplOf;

    auto& getBinCounts() const { return get<BinCounts>(); }
    auto& getBinCountsMutable() const { return getMutable<BinCounts>(); }
    bool hasBinCounts() const { return has<BinCounts>(); }

    // Refused on a proxy (CannotModifyProxy).
    auto& getBinEdges() const { return get<BinEdges>(); }
    auto& getBinEdgesMutable() const { return getMutable<BinEdges>(); }
    bool hasBinEdges() const { return has<BinEdges>(); }
    MetricDynamicValue createIntoBinEdges(MetricDynamicValue::BuilderWrapper builder,
                                          boost::uuids::uuid const& uuid = {}) {
        return createInto<BinEdges>(builder, uuid);
    }

    // The framework's hook sees the counts, then the edges.
    void invalidate() override;

    // The copy carries the counts and a copy of each edge, in order.
    MetricDynamicValue copy(kf::zero::Model const& targetModel) const override;
};

class DistributionValue::Constrainables
    : public dashboard::model::ConstrainablesOf<DistributionValue, MetricDynamicValue::Constrainables> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    dashboard::model::InstanceTerm<BinEdges> binEdges = dashboard::model::instanceTerm<BinEdges>(*this);
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::DistributionValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_DERIVED_BUILDER_INSTANCES(extern, metric::data::DistributionValue, metric::data::MetricDynamicValue::Impl);
