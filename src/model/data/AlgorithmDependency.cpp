/*
 * Copies a dependency into a target model, carrying over its ID, and instantiates the templates of
 * the class, with its registry entry, once in the class's own translation unit.
 */
#include "model/data/AlgorithmDependency.hpp"

#include "meta/ClassBinding.hpp"
#include "model/pattern/Copies.hpp"

namespace metric::data {

AlgorithmDependency AlgorithmDependency::Impl::copy(kf::zero::Model const& targetModel) const {
    return dashboard::model::copyInto<AlgorithmDependency>(
        *this, targetModel, [&] { return Builder(targetModel).set<ID>(getID()).create(); });
}

}  // namespace metric::data

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::AlgorithmDependency>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::AlgorithmDependency, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::AlgorithmDependency);
