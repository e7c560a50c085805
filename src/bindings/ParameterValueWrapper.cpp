#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/ParameterValue.hpp"

namespace metric::data::hq {

// "metric.data.ParameterValue": its Value travels under the value's own
// class and is assigned from any object of "metric.data.MetricDynamicValue".
class ParameterValueWrapper final : public kf::zero::hq::KF0WrapperInfo<ParameterValue> {
public:
    ParameterValueWrapper() : KF0WrapperInfo("ParameterValue", "metric.data.ParameterValue") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        using P = ParameterValue;
        detail::Definition<P>(cls)
            .property<P::ID>()
            .property<P::Value>()
            .createInto<P::Value>()
            .staticMetaClass()
            .copy()
            .createEmptyInstance();
    }
};

void registerParameterValueWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<ParameterValueWrapper>(package);
}

}  // namespace metric::data::hq
