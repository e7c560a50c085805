/*
 * Loads a metric configuration from a JSON file into the service's model and answers questions
 * about it. The constructor loads under the exclusive lock and resolves all proxies, after which
 * the public getters read under shared locks and reach the root through configuration(). A static
 * path with a lock of its own decides which file get() loads. Service calls arrive by name and are
 * answered with the JSON getters.
 */
#include "model/config/ConfigurationService.hpp"

#include <mutex>
#include <utility>

#include <boost/thread/locks.hpp>

#include <dqx/PropertySerialization.hpp>
#include <kf0/io/JSONParser.hpp>

#include "runtime/MessageKeys.hpp"
#include "runtime/Query.hpp"
#include "runtime/Raise.hpp"

namespace metric {

namespace {

using Path = ConfigurationService::Path;
using Tag = kf::zero::ModelElement::Impl::ReflectionPrivateTag;
using SharedLock = boost::shared_lock<dqx::RecursiveSharedMutex>;

[[noreturn]] void invalidConfigFile() {
    kf::zero::reportException(dashboard::metricConfiguration::InvalidConfigFile());
}

// The global path is read and written under this lock.
std::mutex& globalPathLock() {
    // A local static is initialized once, on the first call, even when several threads make it
    // together.
    static std::mutex instance;
    return instance;
}

// Reads every element-valued property of every element as a caller would,
// so that its proxies are resolved now and readers later write nothing.
void resolveEverything(kf::zero::Model const& model) {
    for (kf::zero::ModelElement const& element : model.getImpl()->getElements()) {
        // Indexes start at 1 and the first one without a property ends the loop, so a class's
        // indexes must have no gaps.
        for (std::uint32_t index = 1;; ++index) {
            kf::zero::meta::Property const property = element.getImpl()->getPropertyByIndex(index);
            if (!property) {
                break;
            }
            // The cast gives null for a type that is not a class, so plain values are skipped.
            if (dynamic_cast<kf::zero::meta::Class::Impl const*>(property->getType().getImpl())) {
                // The result is dropped; the read itself does the resolving.
                element.getImpl()->getPropertyValue(property, Tag::PUBLIC_ACCESS);
            }
        }
    }
}

}  // namespace

// An empty path means that none was set, and get() then takes the default file.
Path ConfigurationService::GlobalConfigFile(u"", fl::filesystem::format::native);

// Appends the components to the native form of the install path, giving
// toolbox/dashboard/default_config/MetricDefaultConfiguration.json below it.
Path ConfigurationService::getDefaultConfigFile() {
    Path path = fl::filesystem::detail::make_native_form(fl::filesystem::get_install_path());
    for (char16_t const* component :
         {u"toolbox", u"dashboard", u"default_config", u"MetricDefaultConfiguration.json"}) {
        path = fl::filesystem::detail::concatenate_pathname(path, component);
    }
    return path;
}

// Loads a new service on each call, from the global path or else the default file. The path is
// copied first, so the global lock is not held while the file is parsed.
std::shared_ptr<ConfigurationService> ConfigurationService::get(Path const& /*ignored*/) {
    Path path = getGlobalConfig();
    if (path.text().empty()) {
        path = getDefaultConfigFile();
    }
    return std::make_shared<ConfigurationService>(path);
}

std::shared_ptr<ConfigurationService> ConfigurationService::getByFile(Path const& path) {
    return std::make_shared<ConfigurationService>(path);
}

// Accepts a path only after a trial load of its file; if that raises, the former path stays. An
// empty path resets the setting without a load.
void ConfigurationService::setGlobalConfig(Path const& path) {
    if (path.text().empty()) {
        std::lock_guard lock(globalPathLock());
        GlobalConfigFile = Path(u"", fl::filesystem::format::native);
        return;
    }
    // Built before the lock is taken, so that a slow load does not block readers of the path.
    ConfigurationService const trial(path);  // a failed load raises here
    std::lock_guard lock(globalPathLock());
    GlobalConfigFile = path;
}

Path ConfigurationService::getGlobalConfig() {
    std::lock_guard lock(globalPathLock());
    return GlobalConfigFile;
}

// A failed load leaves by exception, so no service object comes to exist without a configuration
// having been loaded.
ConfigurationService::ConfigurationService(Path const& path)
    : m_logger("ConfigurationService", false), m_path(path) {
    loadConfigurationFromFile(path);
}

ConfigurationService::~ConfigurationService() = default;

void ConfigurationService::loadConfigurationFromFile(Path const& path) {
    // Exclusive, so no getter sees the model half filled. The Thawer is declared after the lock
    // and is therefore destroyed before the lock is released.
    std::lock_guard<dqx::RecursiveSharedMutex> lock(getMutex());
    kf::zero::Model::Thawer const thawed = getFreezer().thaw();
    kf::zero::Model const& model = getModel();
    try {
        // Clears what an earlier load left, so that the two contents do not mix.
        model.getImpl()->destroyAllContents();
        kf::zero::io::JSONParser parser;
        parser.setTargetModel(model);
        parser.parseFile(path.text(), kf::zero::io::UpdateModelURI::No);
        // Called only for its check: a file that parses but holds no root configuration raises
        // here and is handled like a parse error.
        configuration();
        // Must happen before the exclusive lock is released, as the getters hold only shared locks
        // and must not write.
        resolveEverything(model);
    } catch (...) {
        // Empties the model again, so that a failed load leaves no partial contents; the inner
        // handler keeps an error in this step from replacing the one reported below.
        try {
            model.getImpl()->destroyAllContents();
        } catch (...) {
            // The load fails as InvalidConfigFile all the same.
        }
        invalidConfigFile();
    }
}

// Takes no lock itself: callers hold the mutex, shared in the getters and exclusive during a load.
// The handle is null when there is no configuration.
data::config::Configuration ConfigurationService::find() const {
    kf::zero::query::Query<data::config::Configuration> const query(getModel());
    return query.singleResult(kf::zero::Model());
}

data::config::Configuration ConfigurationService::configuration() const {
    data::config::Configuration found = find();
    if (!found) {
        invalidConfigFile();
    }
    return found;
}

// Reports a missing configuration as false, where the other getters raise InvalidConfigFile.
bool ConfigurationService::isValid() const {
    SharedLock const lock(getMutex());
    return static_cast<bool>(find());
}

boost::uuids::uuid ConfigurationService::getID() const {
    SharedLock const lock(getMutex());
    return configuration().getImpl()->getUuid();
}

std::u16string ConfigurationService::getName() const {
    SharedLock const lock(getMutex());
    return configuration()->getName();
}

// Expects the caller to hold the lock. The root is passed in so that it is looked up once and can
// also name the configuration in the error for an unknown key.
data::AlgorithmDynamicProperties ConfigurationService::lookUp(data::config::Configuration const& found,
                                                              std::u16string const& key) const {
    data::AlgorithmDynamicProperties entry = found->getAlgorithmConfigurations()[key];
    if (!entry) {
        kf::zero::reportException(dashboard::metricConfiguration::UnknownAlgoInstance(key, found->getName()));
    }
    return entry;
}

// The result still refers to the element in the service's model after the lock is released;
// getAlgorithmConfigurationAsCopy gives one that lies in the caller's model.
data::AlgorithmDynamicProperties ConfigurationService::getAlgorithmConfiguration(std::u16string const& key) const {
    SharedLock const lock(getMutex());
    return lookUp(configuration(), key);
}

data::AlgorithmDynamicProperties ConfigurationService::getAlgorithmConfigurationAsCopy(kf::zero::Model const& target,
                                                                                     std::u16string const& key) const {
    // Held until the copy is complete; it covers the service's model, not the target.
    SharedLock const lock(getMutex());
    return lookUp(configuration(), key)->copy(target);
}

// Reads the property by reflection, so one function serves both JSON getters. It takes the lock
// and finishes the serialization under it.
nlohmann::json ConfigurationService::propertyAsJSON(kf::zero::meta::Property const& property) const {
    SharedLock const lock(getMutex());
    data::config::Configuration const found = configuration();
    return dqx::customSerializeProperty(property, found.getImpl()->getPropertyValue(property, Tag::PUBLIC_ACCESS));
}

nlohmann::json ConfigurationService::getAlgorithmConfigurationsAsJSON() const {
    return propertyAsJSON(data::config::Configuration::AlgorithmConfigurations::property());
}

nlohmann::json ConfigurationService::getThresholdConfigurationsAsJSON() const {
    return propertyAsJSON(data::config::Configuration::ThresholdConfigurations::property());
}

std::u16string ConfigurationService::getServiceConnectorID() const {
    return u"ConfigurationService";
}

namespace {

// {"result": value}, moving the value in (a braced list would copy it).
nlohmann::json resultReply(nlohmann::json&& value) {
    nlohmann::json reply = nlohmann::json::object();
    reply["result"] = std::move(value);
    return reply;
}

}  // namespace

// Compares the name exactly and uses neither the parameters nor the status; an unknown name raises
// InvalidServiceCall.
nlohmann::json ConfigurationService::serviceCallImpl(std::string const& callName, nlohmann::json const& /*parameters*/,
                                                     std::shared_ptr<dqx::OperationStatus> /*status*/) {
    if (callName == "getAlgorithmConfigurations") {
        return resultReply(getAlgorithmConfigurationsAsJSON());
    }
    if (callName == "getThresholdmConfigurations") {
        return resultReply(getThresholdConfigurationsAsJSON());
    }
    kf::zero::reportException(dqx::project_except::InvalidServiceCall(callName));
}

}  // namespace metric
