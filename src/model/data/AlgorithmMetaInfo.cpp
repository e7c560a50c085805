/*
 * Makes and copies the texts of an algorithm for one locale, together with the value description
 * and parameter names they contain. Contained elements are copied one by one into the target
 * model, so the copy shares none of them with its source.
 */
#include "model/data/AlgorithmMetaInfo.hpp"

#include "meta/ClassBinding.hpp"
#include "model/pattern/Copies.hpp"

namespace metric::data {

AlgorithmMetaInfo AlgorithmMetaInfo::createEmptyInstance(kf::zero::Model const& targetModel) {
    AlgorithmMetaInfo const made = Builder(targetModel).create();
    // The builder call sets no value description, so one is added here and callers of a new
    // instance find it present.
    made->setValueName(MetricValueMetaInfo::Builder(targetModel).create());
    return made;
}

AlgorithmMetaInfo AlgorithmMetaInfo::Impl::copy(kf::zero::Model const& targetModel) const {
    return dashboard::model::copyInto<AlgorithmMetaInfo>(*this, targetModel, [&] {
        AlgorithmMetaInfo const made = Builder(targetModel)
                                           .set<Name>(getName())
                                           .set<Description>(getDescription())
                                           .set<Locale>(getLocale())
                                           .create();
        // A source without a value description gives a copy without one.
        if (MetricValueMetaInfo const value = getValueName()) {
            made->setValueName(value->copy(targetModel));
        }
        for (auto const& [id, parameter] : getParameterNames()) {
            made->getParameterNamesMutable().insert(parameter->copy(targetModel), kf::zero::CollisionResolution::Fail);
        }
        return made;
    });
}

}  // namespace metric::data

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::AlgorithmMetaInfo>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::AlgorithmMetaInfo, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::AlgorithmMetaInfo);
DASHBOARD_MAP_INSTANCES(, std::string, metric::data::AlgorithmMetaInfo);
