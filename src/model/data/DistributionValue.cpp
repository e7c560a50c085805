/*
 * Copies a histogram value into a model and reports its two collections to the framework's hook on
 * invalidation. Counts are plain numbers and are pushed as they are, while edges are elements and
 * are copied one by one through their own copy method.
 */
#include "model/data/DistributionValue.hpp"

#include <cstddef>

#include "meta/ClassBinding.hpp"
#include "model/pattern/Copies.hpp"

namespace metric::data {

void DistributionValue::Impl::invalidate() {
    if (auto hook = m_callback) {
        hook(this, field<BinCounts>().get());
        hook(this, field<BinEdges>().get());
    }
    // The base step runs with or without a hook, and after the hook has been given both fields.
    MetricDynamicValue::Impl::invalidate();
}

MetricDynamicValue DistributionValue::Impl::copy(kf::zero::Model const& targetModel) const {
    return dashboard::model::copyInto<MetricDynamicValue>(*this, targetModel, [&] {
        DistributionValue const made = Builder(targetModel).create();
        for (unsigned long count : getBinCounts().getValues()) {
            made->getBinCountsMutable().push_back(count);
        }
        auto& edges = getBinEdges();
        for (std::size_t i = 0; i < edges.size(); ++i) {
            // The virtual copy keeps the edge's concrete class, so edges of different value
            // classes can be mixed.
            MetricDynamicValue const edge = *(edges.begin() + static_cast<std::ptrdiff_t>(i));
            made->getBinEdgesMutable().push_back(edge->copy(targetModel));
        }
        return made;
    });
}

}  // namespace metric::data

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::DistributionValue>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::DistributionValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_DERIVED_BUILDER_INSTANCES(, metric::data::DistributionValue, metric::data::MetricDynamicValue::Impl);
