/*
 * Copies a classification into a model by passing its four properties from the getters to one
 * builder chain.
 */
#include "model/data/ResultClassification.hpp"

#include "meta/ClassBinding.hpp"
#include "model/pattern/Copies.hpp"

namespace metric::data {

ResultClassification ResultClassification::Impl::copy(kf::zero::Model const& targetModel) const {
    return dashboard::model::copyInto<ResultClassification>(*this, targetModel, [&] {
        // The values are all set before create, so nothing is left to fill in afterwards; a new
        // property has to be added to this chain to be carried over.
        return Builder(targetModel)
            .set<Configuration>(getConfiguration())
            .set<ThresholdConfig>(getThresholdConfig())
            .set<Classification>(getClassification())
            .set<Threshold>(getThreshold())
            .create();
    });
}

}  // namespace metric::data

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::ResultClassification>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::ResultClassification, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::ResultClassification);
