/*
 * Binds the model class ThresholdConfiguration, with its thresholds and a method that creates
 * them, through the Definition table.
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/config/ThresholdConfiguration.hpp"

namespace metric::data::config::hq {

namespace detail = metric::data::hq::detail;

// "metric.data.config.ThresholdConfiguration".
class ThresholdConfigurationWrapper final : public kf::zero::hq::KF0WrapperInfo<ThresholdConfiguration> {
public:
    ThresholdConfigurationWrapper()
        : KF0WrapperInfo("ThresholdConfiguration", "metric.data.config.ThresholdConfiguration") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        // createInto takes an optional struct and an optional UUID text: with neither, or with a
        // struct alone, the new threshold gets a random UUID; with both, the struct must come
        // first.
        detail::Definition<ThresholdConfiguration>(cls)
            .property<ThresholdConfiguration::Thresholds>()
            .createInto<ThresholdConfiguration::Thresholds>()
            .staticMetaClass();
    }
};

void registerThresholdConfigurationWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<ThresholdConfigurationWrapper>(package);
}

}  // namespace metric::data::config::hq
