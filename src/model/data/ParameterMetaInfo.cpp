/*
 * Copies a parameter description by building a new element with the same ID and Name in the target
 * model.
 */
#include "model/data/ParameterMetaInfo.hpp"

#include "meta/ClassBinding.hpp"
#include "model/pattern/Copies.hpp"

namespace metric::data {

ParameterMetaInfo ParameterMetaInfo::Impl::copy(kf::zero::Model const& targetModel) const {
    return dashboard::model::copyInto<ParameterMetaInfo>(
        *this, targetModel, [&] { return Builder(targetModel).set<ID>(getID()).set<Name>(getName()).create(); });
}

}  // namespace metric::data

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::ParameterMetaInfo>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::ParameterMetaInfo, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::ParameterMetaInfo);
// Instantiates the map with text keys for this class, in addition to the element and builder
// instances.
DASHBOARD_MAP_INSTANCES(, std::u16string, metric::data::ParameterMetaInfo);
