#pragma once

#include <memory>
#include <string>

#include <boost/uuid/uuid.hpp>
#include <nlohmann/json.hpp>

#include <dqx/IServiceConnector.hpp>
#include <dqx/KF0ModelOwner.hpp>
#include <dqx/utils/Logger.hpp>
#include <fl/filesystem.hpp>

#include "model/config/Configuration.hpp"

namespace metric {

// Loads one configuration file into a model of its own, guards it with a
// reader/writer lock, and answers questions about the configuration it
// holds; under the connector id "ConfigurationService" it also answers the
// service calls "getAlgorithmConfigurations" and "getThresholdmConfigurations".
// Every service is built anew by `get` or `getByFile` and loads its file in
// its constructor.
class ConfigurationService : public std::enable_shared_from_this<ConfigurationService>,
                             public dqx::IServiceConnector,
                             private dqx::KF0ModelOwner {
public:
    using Path = fl::filesystem::basic_path<char, char16_t>;

    // The global configuration path: empty selects the default file.
    static Path GlobalConfigFile;

    // A new service for the global path, or the default file when that is
    // empty; the argument is not read.
    static std::shared_ptr<ConfigurationService> get(Path const& ignored = Path());
    static std::shared_ptr<ConfigurationService> getByFile(Path const& path);
    // Sets the global path once a service loaded it (InvalidConfigFile
    // otherwise, the old path kept); an empty path restores the default.
    static void setGlobalConfig(Path const& path);
    static Path getGlobalConfig();
    // The default file under the installation.
    static Path getDefaultConfigFile();

    // Loads the file; a file that does not parse or holds no configuration
    // raises InvalidConfigFile and leaves the model empty.
    explicit ConfigurationService(Path const& path);
    ~ConfigurationService() override;

    void loadConfigurationFromFile(Path const& path);
    Path getConfigurationFile() const { return m_path; }

    // Whether the model holds a configuration; never raises for none.
    bool isValid() const;
    boost::uuids::uuid getID() const;
    std::u16string getName() const;
    // The algorithm configuration under the key, in the service's model
    // (UnknownAlgoInstance with the key and the configuration's name when
    // there is none), or its copy in the target model.
    data::AlgorithmDynamicProperties getAlgorithmConfiguration(std::u16string const& key) const;
    data::AlgorithmDynamicProperties getAlgorithmConfigurationAsCopy(kf::zero::Model const& target,
                                                                     std::u16string const& key) const;
    nlohmann::json getAlgorithmConfigurationsAsJSON() const;
    nlohmann::json getThresholdConfigurationsAsJSON() const;

    std::u16string getServiceConnectorID() const override;
    // Replies {"result": ...} to the two calls; another name raises
    // InvalidServiceCall with the name.
    nlohmann::json serviceCallImpl(std::string const& callName, nlohmann::json const& parameters,
                                   std::shared_ptr<dqx::OperationStatus> status) override;

private:
    // The configuration element, or an empty handle when the model has none.
    data::config::Configuration find() const;
    // The configuration element (InvalidConfigFile when the model has none).
    data::config::Configuration configuration() const;
    data::AlgorithmDynamicProperties lookUp(data::config::Configuration const& configuration,
                                            std::u16string const& key) const;
    nlohmann::json propertyAsJSON(kf::zero::meta::Property const& property) const;

    dqx::utils::Logger m_logger;
    Path m_path;
};

}  // namespace metric
