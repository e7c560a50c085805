#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <boost/signals2/connection.hpp>
#include <nlohmann/json.hpp>

#include <dqx/OperationStatus.hpp>

namespace dqx {

// A listener of a connector's generic events: the event's name and data.
using GenericEventListener = std::function<void(std::string const&, nlohmann::json const&)>;

// A service that answers named calls with JSON, under a connector id.
class IServiceConnector {
public:
    IServiceConnector() = default;
    IServiceConnector(IServiceConnector const&) = delete;
    IServiceConnector& operator=(IServiceConnector const&) = delete;
    virtual ~IServiceConnector();

    virtual std::u16string getServiceConnectorID() const = 0;

    // Answers one call; the connector raises for a call it does not know.
    virtual nlohmann::json serviceCallImpl(std::string const& callName, nlohmann::json const& parameters,
                                           std::shared_ptr<OperationStatus> status) = 0;

    // Runs the call at once on the calling thread and answers its reply; the
    // call's exception passes to the caller.
    virtual nlohmann::json scheduleServiceCall(std::string const& callName, nlohmann::json const& parameters,
                                               std::shared_ptr<OperationStatus> status);

    // Registers nothing and answers an empty connection.
    virtual boost::signals2::connection addGenericEventListenerImpl(std::string const& eventName,
                                                                    GenericEventListener const& listener);
};

// Delivers calls to connectors by connector id and call name. It holds no
// connector alive: a connector that died is no longer found. Safe to use
// from several threads; calls run outside its lock.
class ServiceRegistry {
public:
    // The process-wide registry.
    static ServiceRegistry& getInstance();

    // Registers a connector under its id, in place of any connector registered
    // under that id before. A null connector raises std::invalid_argument.
    void add(std::shared_ptr<IServiceConnector> const& connector);
    // Unregisters the connector; another connector under its id stays.
    void remove(IServiceConnector const& connector);

    // The live connector registered under the id, or null.
    std::shared_ptr<IServiceConnector> find(std::u16string_view connectorId) const;

    // Hands the call to the connector's scheduleServiceCall with a new status
    // and answers its reply; raises "dqx:project_except" NoSuchServiceConnector
    // (the id) when no live connector has the id.
    nlohmann::json call(std::u16string_view connectorId, std::string const& callName,
                        nlohmann::json const& parameters = nlohmann::json::object()) const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::u16string, std::weak_ptr<IServiceConnector>> m_connectors;
};

}  // namespace dqx
