/*
 * Formats log entries as complete lines and writes them to the logger's sink under one
 * process-wide lock.
 */
#include <dqx/utils/Logger.hpp>

#include <iostream>
#include <mutex>

namespace dqx::utils {

namespace {

// One lock for all loggers, since several may share a sink.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

char const* levelName(Logger::Level level) {
    switch (level) {
        case Logger::Level::Debug: return "DEBUG";
        case Logger::Level::Info: return "INFO";
        case Logger::Level::Warning: return "WARNING";
        case Logger::Level::Error: return "ERROR";
    }
    // Reached only by a value outside the enumeration, made by a cast.
    return "UNKNOWN";
}

}  // namespace

Logger::Logger(std::string name, bool enabled) : Logger(std::move(name), enabled, std::clog) {}

Logger::Logger(std::string name, bool enabled, std::ostream& sink)
    : m_name(std::move(name)), m_enabled(enabled), m_sink(&sink) {}

void Logger::log(Level level, std::string_view message) const {
    if (!m_enabled) {
        return;
    }
    // The line is finished before the lock is taken, so threads wait only for the write itself. A
    // logger "db" logging "slow" as Warning gives "db WARNING: slow".
    std::string line = m_name;
    line.append(" ").append(levelName(level)).append(": ").append(message).append("\n");
    std::lock_guard lock(sinkMutex());
    *m_sink << line << std::flush;
}

}  // namespace dqx::utils
