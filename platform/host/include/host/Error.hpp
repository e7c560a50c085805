#pragma once

#include <stdexcept>
#include <string>

namespace host {

// An error raised to the host: its identifier ("catalog:key") and its text.
class Error : public std::runtime_error {
public:
    Error(std::string identifier, std::string const& message);

    std::string const& identifier() const noexcept { return m_identifier; }

private:
    std::string m_identifier;
};

// Marks the current thread as executing a native call made by the host;
// scopes nest.
class CallScope {
public:
    CallScope() noexcept;
    ~CallScope();
    CallScope(CallScope const&) = delete;
    CallScope& operator=(CallScope const&) = delete;

    static bool active() noexcept;
};

}  // namespace host
