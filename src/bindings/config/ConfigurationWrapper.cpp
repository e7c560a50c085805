/*
 * Binds the model class Configuration through the Definition table, with a creating method for two
 * of its three properties.
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/config/Configuration.hpp"

namespace metric::data::config::hq {

namespace detail = metric::data::hq::detail;

// "metric.data.config.Configuration".
class ConfigurationWrapper final : public kf::zero::hq::KF0WrapperInfo<Configuration> {
public:
    ConfigurationWrapper() : KF0WrapperInfo("Configuration", "metric.data.config.Configuration") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        // Each createInto method makes the child in the configuration's own model before placing
        // it in the property. It answers with the child's host object, so the caller can go on
        // filling it.
        detail::Definition<Configuration>(cls)
            .property<Configuration::Name>()
            .property<Configuration::ThresholdConfigurations>()
            .property<Configuration::AlgorithmConfigurations>()
            .createInto<Configuration::ThresholdConfigurations>()
            .createInto<Configuration::AlgorithmConfigurations>()
            .staticMetaClass();
    }
};

void registerConfigurationWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<ConfigurationWrapper>(package);
}

}  // namespace metric::data::config::hq
