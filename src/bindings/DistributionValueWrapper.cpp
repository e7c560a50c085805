/*
 * Binds DistributionValue to the host as two properties, a static meta-class and copy. Only
 * BinEdges also gets createInto; BinCounts is reached through its property alone. Unlike the
 * bindings of the algorithm properties, the chain does not ask for createEmptyInstance.
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/DistributionValue.hpp"

namespace metric::data::hq {

// "metric.data.DistributionValue".
class DistributionValueWrapper final : public kf::zero::hq::KF0WrapperInfo<DistributionValue> {
public:
    DistributionValueWrapper() : KF0WrapperInfo("DistributionValue", "metric.data.DistributionValue") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        detail::Definition<DistributionValue>(cls)
            .property<DistributionValue::BinCounts>()
            .property<DistributionValue::BinEdges>()
            .createInto<DistributionValue::BinEdges>()
            .staticMetaClass()
            .copy();
    }
};

void registerDistributionValueWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<DistributionValueWrapper>(package);
}

}  // namespace metric::data::hq
