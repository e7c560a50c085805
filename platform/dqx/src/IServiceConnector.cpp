/*
 * Routes named calls to service connectors through a process-wide table from connector id to weak
 * pointer. A call looks the connector up under the lock, then runs scheduleServiceCall() outside
 * it, which by default goes straight to serviceCallImpl(). Whoever registers a connector must keep
 * it alive.
 */
#include <dqx/IServiceConnector.hpp>

#include <stdexcept>

#include <dqx/MessageKeys.hpp>
#include <kf0/Errors.hpp>

namespace dqx {

IServiceConnector::~IServiceConnector() = default;

nlohmann::json IServiceConnector::scheduleServiceCall(std::string const& callName, nlohmann::json const& parameters,
                                                      std::shared_ptr<OperationStatus> status) {
    return serviceCallImpl(callName, parameters, std::move(status));
}

boost::signals2::connection IServiceConnector::addGenericEventListenerImpl(std::string const& /*eventName*/,
                                                                           GenericEventListener const& /*listener*/) {
    return {};
}

ServiceRegistry& ServiceRegistry::getInstance() {
    // Allocated once and never deleted, so the registry stays usable while other static objects
    // are destroyed at exit.
    static ServiceRegistry* const instance = new ServiceRegistry();
    return *instance;
}

void ServiceRegistry::add(std::shared_ptr<IServiceConnector> const& connector) {
    if (!connector) {
        throw std::invalid_argument("null service connector");
    }
    // The id is asked for before locking: the mutex is not recursive, and a connector that used
    // the registry here would otherwise block itself.
    std::u16string id = connector->getServiceConnectorID();
    std::lock_guard lock(m_mutex);
    // Each add clears out entries of dead connectors; find() merely skips them.
    std::erase_if(m_connectors, [](auto const& entry) { return entry.second.expired(); });
    m_connectors.insert_or_assign(std::move(id), connector);
}

void ServiceRegistry::remove(IServiceConnector const& connector) {
    std::u16string const id = connector.getServiceConnectorID();
    std::lock_guard lock(m_mutex);
    auto it = m_connectors.find(id);
    // Compares addresses, not ids. If B replaced A under the same id, remove(A) finds B and leaves
    // it registered.
    if (it != m_connectors.end() && it->second.lock().get() == &connector) {
        m_connectors.erase(it);
    }
}

std::shared_ptr<IServiceConnector> ServiceRegistry::find(std::u16string_view connectorId) const {
    std::lock_guard lock(m_mutex);
    auto it = m_connectors.find(std::u16string(connectorId));
    return it == m_connectors.end() ? nullptr : it->second.lock();
}

nlohmann::json ServiceRegistry::call(std::u16string_view connectorId, std::string const& callName,
                                     nlohmann::json const& parameters) const {
    // This shared pointer keeps the connector alive until its reply is back, even if another
    // thread removes it meanwhile.
    std::shared_ptr<IServiceConnector> const connector = find(connectorId);
    if (!connector) {
        kf::zero::detail::raise(keys::project_except::NoSuchServiceConnector, std::u16string(connectorId));
    }
    return connector->scheduleServiceCall(callName, parameters, std::make_shared<OperationStatus>());
}

}  // namespace dqx
