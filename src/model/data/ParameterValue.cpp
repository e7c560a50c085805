#include "model/data/ParameterValue.hpp"

#include "model/data/SingleValues.hpp"

namespace metric::data {

ParameterValue ParameterValue::Impl::copy(kf::zero::Model const& targetModel) const {
    ParameterValue const made = Builder(targetModel).set<ID>(getID()).create();
    if (MetricDynamicValue const value = getValue()) {
        made->setValue(value->copy(targetModel));
    }
    return made;
}

ParameterValue ParameterValue::createEmptyInstance(kf::zero::Model const& targetModel) {
    ParameterValue const made = Builder(targetModel).create();
    made->setValue(StringValue::Builder(targetModel).create());
    return made;
}

}  // namespace metric::data
