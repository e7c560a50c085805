/*
 * Copies a result into a model: single values through the builder, then the contained value, then
 * the source UUIDs. Links to artifacts are a separate step, which mergeArtifactReferences
 * performs.
 */
#include "model/data/Result.hpp"

#include "meta/ClassBinding.hpp"
#include "model/pattern/Copies.hpp"

namespace metric::data {

Result Result::Impl::copy(kf::zero::Model const& targetModel) const {
    return dashboard::model::copyInto<Result>(*this, targetModel, [&] {
        Result const made = Builder(targetModel)
                                .set<MetricID>(getMetricID())
                                .set<TaskEvidenceUuid>(getTaskEvidenceUuid())
                                .set<CollectionScopeUuid>(getCollectionScopeUuid())
                                .set<UserData>(getUserData())
                                .create();
        // The value may be missing, and the copy then has none.
        if (MetricDynamicValue const value = getValue()) {
            made->setValue(value->copy(targetModel));
        }
        // These are plain UUIDs, copied in order without looking up the results they name.
        for (boost::uuids::uuid const& source : getSourceResults().getValues()) {
            made->getSourceResultsMutable().push_back(source);
        }
        return made;
    });
}

}  // namespace metric::data

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::Result>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::Result, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::Result);
