/*
 * Binds the model class Threshold, with a method that creates classifications inside it, through
 * the Definition table.
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/config/Threshold.hpp"

namespace metric::data::config::hq {

namespace detail = metric::data::hq::detail;

// "metric.data.config.Threshold": its writable properties before its
// classifications, unlike the model's order.
class ThresholdWrapper final : public kf::zero::hq::KF0WrapperInfo<Threshold> {
public:
    ThresholdWrapper() : KF0WrapperInfo("Threshold", "metric.data.config.Threshold") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        // Members are added in call order, so moving a line changes the order in which the host
        // class receives them. A property's kind, not its place, decides whether it gets a setter.
        detail::Definition<Threshold>(cls)
            .property<Threshold::MetricID>()
            .property<Threshold::AppliesTo>()
            .property<Threshold::Classifications>()
            .createInto<Threshold::Classifications>()
            .staticMetaClass();
    }
};

void registerThresholdWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<ThresholdWrapper>(package);
}

}  // namespace metric::data::config::hq
