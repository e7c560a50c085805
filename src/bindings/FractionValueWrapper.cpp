/*
 * Binds FractionValue to the host as three plain properties, a static meta-class and copy. The
 * binding does no division of its own: Value is declared as a model property just like Numerator
 * and Denominator, so any link between them lies outside this wrapper.
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/FractionValue.hpp"

namespace metric::data::hq {

// "metric.data.FractionValue".
class FractionValueWrapper final : public kf::zero::hq::KF0WrapperInfo<FractionValue> {
public:
    FractionValueWrapper() : KF0WrapperInfo("FractionValue", "metric.data.FractionValue") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        detail::Definition<FractionValue>(cls)
            .property<FractionValue::Numerator>()
            .property<FractionValue::Denominator>()
            .property<FractionValue::Value>()
            .staticMetaClass()
            .copy();
    }
};

void registerFractionValueWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<FractionValueWrapper>(package);
}

}  // namespace metric::data::hq
