#pragma once

#include <boost/uuid/uuid.hpp>

#include "collections/PrimitiveCollections.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/MetricDynamicValue.hpp"

namespace metric::data {

// The members of DistributionValue (model/pattern/Members.hpp).
#define METRIC_DATA_DISTRIBUTION_VALUE(_, c)               \
    _(c, Primitives, BinCounts, binCounts, unsigned long)  \
    _(c, Sequence, BinEdges, binEdges, MetricDynamicValue) \
    _(c, Operation, copy)

// A value of kind Distribution: a histogram as bin counts and contained
// bin-edge values, with no constraint between the two.
class DistributionValue
    : public dashboard::model::HandleOf<DistributionValue, &detail::Pkg::metric_data_DistributionValue,
                                        MetricDynamicValue> {
public:
    class Impl;
    class Constrainables;
    using Builder = dashboard::model::BuilderOf<DistributionValue>;
    using HandleOf::HandleOf;
    DASHBOARD_HANDLE_MEMBERS(metric_data_DistributionValue, METRIC_DATA_DISTRIBUTION_VALUE)
};

class DistributionValue::Impl : public dashboard::model::ElementImplOf<DistributionValue, MetricDynamicValue::Impl> {
public:
    using ElementImplOf::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_DISTRIBUTION_VALUE)

    // The framework's hook sees the counts, then the edges.
    void invalidate() override;

    // The copy carries the counts and a copy of each edge, in order.
    MetricDynamicValue copy(kf::zero::Model const& targetModel) const override;
};

class DistributionValue::Constrainables
    : public dashboard::model::ConstrainablesOf<DistributionValue, MetricDynamicValue::Constrainables> {
public:
    using ConstrainablesOf::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_DISTRIBUTION_VALUE)
};

}  // namespace metric::data

DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::DistributionValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_DERIVED_BUILDER_INSTANCES(extern, metric::data::DistributionValue, metric::data::MetricDynamicValue::Impl);
