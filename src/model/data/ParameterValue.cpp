/*
 * Copies a parameter value together with the element it contains, and creates a blank one to start
 * from. In both cases the outer element is created first and the value is attached to it
 * afterwards.
 */
#include "model/data/ParameterValue.hpp"

#include "meta/ClassBinding.hpp"
#include "model/pattern/Copies.hpp"

#include "model/data/SingleValues.hpp"

namespace metric::data {

ParameterValue ParameterValue::Impl::copy(kf::zero::Model const& targetModel) const {
    return dashboard::model::copyInto<ParameterValue>(*this, targetModel, [&] {
        ParameterValue const made = Builder(targetModel).set<ID>(getID()).create();
        // A source without a value gives a copy without one; otherwise the virtual copy keeps the
        // value's concrete class.
        if (MetricDynamicValue const value = getValue()) {
            made->setValue(value->copy(targetModel));
        }
        return made;
    });
}

ParameterValue ParameterValue::createEmptyInstance(kf::zero::Model const& targetModel) {
    ParameterValue const made = Builder(targetModel).create();
    // Neither the ID nor the text is set here, so both keep what their builders give them.
    made->setValue(StringValue::Builder(targetModel).create());
    return made;
}

}  // namespace metric::data

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::ParameterValue>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::ParameterValue, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::ParameterValue);
DASHBOARD_MAP_INSTANCES(, std::u16string, metric::data::ParameterValue);
