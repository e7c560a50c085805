#include "model/data/MetricDynamicValue.hpp"

#include <utility>

namespace metric::data {

namespace {

kf::zero::meta::Property const& typeProperty() {
    return MetaPackageDashboard_datamodel::getInstance()->metric_data_MetricDynamicValue_Type;
}

}  // namespace

ValueType MetricDynamicValue::Impl::getType() const {
    auto const* package = MetaPackageDashboard_datamodel::getInstance();
    std::pair<kf::zero::meta::Class const*, ValueType> const kinds[] = {
        {&package->metric_data_DoubleValue, ValueType::Double},
        {&package->metric_data_DoubleVectorValue, ValueType::DoubleVector},
        {&package->metric_data_Uint64Value, ValueType::Uint64},
        {&package->metric_data_Uint64VectorValue, ValueType::Uint64Vector},
        {&package->metric_data_StringValue, ValueType::String},
        {&package->metric_data_FractionValue, ValueType::Fraction},
        {&package->metric_data_DistributionValue, ValueType::Distribution},
    };
    kf::zero::meta::Class const& cls = getMetaClass();
    for (auto const& [kind, type] : kinds) {
        if (cls->conformsTo(*kind)) {
            return type;
        }
    }
    return static_cast<ValueType>(0);
}

bool MetricDynamicValue::Impl::hasPropertyValue(kf::zero::meta::Property const& property,
                                                ReflectionPrivateTag tag) const {
    return property == typeProperty() || ElementImplOf::hasPropertyValue(property, tag);
}

kf::zero::Value MetricDynamicValue::Impl::getPropertyValue(kf::zero::meta::Property const& property,
                                                           ReflectionPrivateTag tag) const {
    if (property == typeProperty()) {
        return kf::zero::typed::singleValue(property->getType(), getType());
    }
    return ElementImplOf::getPropertyValue(property, tag);
}

void MetricDynamicValue::Impl::setPropertyValue(kf::zero::meta::Property const& property,
                                                kf::zero::Value const& value, ReflectionPrivateTag tag) {
    if (property == typeProperty()) {
        kf::zero::reportException(kf0::messages::CannotSetReadOnlyProperty(u"metric.data.MetricDynamicValue.Type"));
    }
    ElementImplOf::setPropertyValue(property, value, tag);
}

}  // namespace metric::data
