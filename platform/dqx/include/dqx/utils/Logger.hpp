#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace dqx::utils {

// A named logger. An enabled logger writes each entry as one line
// "<name> <LEVEL>: <message>" to its sink; a disabled one writes nothing.
// Lines of loggers used from several threads at once never mix.
class Logger {
public:
    enum class Level { Debug, Info, Warning, Error };

    // Writes to std::clog.
    Logger(std::string name, bool enabled);
    // Writes to the sink, which must outlive the logger.
    Logger(std::string name, bool enabled, std::ostream& sink);

    std::string const& getName() const noexcept { return m_name; }
    bool isEnabled() const noexcept { return m_enabled; }

    void log(Level level, std::string_view message) const;

private:
    std::string m_name;
    bool m_enabled;
    std::ostream* m_sink;
};

}  // namespace dqx::utils
