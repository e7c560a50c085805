#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/MetricDynamicValue.hpp"

namespace metric::data::hq {

// "metric.data.MetricDynamicValue": the abstract host superclass of the
// value classes, which reach Type and "copy" through it.
class MetricDynamicValueWrapper final : public kf::zero::hq::KF0WrapperInfo<MetricDynamicValue> {
public:
    MetricDynamicValueWrapper() : KF0WrapperInfo("MetricDynamicValue", "metric.data.MetricDynamicValue") {}

    bool isAbstract() const override { return true; }

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        detail::Definition<MetricDynamicValue>(cls).property<MetricDynamicValue::Type>().staticMetaClass().copy();
    }
};

void registerMetricDynamicValueWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<MetricDynamicValueWrapper>(package);
}

}  // namespace metric::data::hq
