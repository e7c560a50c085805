/*
 * Copies a value description in two steps: the builder sets the single values, then the two text
 * sequences are assigned whole to the created element.
 */
#include "model/data/MetricValueMetaInfo.hpp"

#include "meta/ClassBinding.hpp"
#include "model/pattern/Copies.hpp"

namespace metric::data {

MetricValueMetaInfo MetricValueMetaInfo::Impl::copy(kf::zero::Model const& targetModel) const {
    return dashboard::model::copyInto<MetricValueMetaInfo>(*this, targetModel, [&] {
        MetricValueMetaInfo const made =
            Builder(targetModel).set<Name>(getName()).set<Unit>(getUnit()).set<Type>(getType()).create();
        // The sequence is touched only when the source reports one, so the copy's mutable getter
        // is not called for a missing one; EnumNames below follows the same rule.
        if (hasFields()) {
            made->getFieldsMutable().assign(getFields().getValues());
        }
        if (hasEnumNames()) {
            made->getEnumNamesMutable().assign(getEnumNames().getValues());
        }
        return made;
    });
}

}  // namespace metric::data

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::MetricValueMetaInfo>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::MetricValueMetaInfo, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::MetricValueMetaInfo);
