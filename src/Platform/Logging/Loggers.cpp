#include "Platform/Logging/Loggers.hpp"

#include <spdlog/logger.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <map>
#include <mutex>

namespace vorn::platform {
namespace {

// Loggers hold the fan-out sink, never the destination itself, so the destination can be
// swapped under loggers that are already in use.
class LoggerTable {
public:
    LoggerTable() : m_fanOut(std::make_shared<spdlog::sinks::dist_sink_mt>()) {
        auto standardError = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        // Standard error is shared with the command-line tool's own messages; routine
        // information would drown them.
        standardError->set_level(spdlog::level::warn);
        m_fanOut->set_sinks({standardError});
    }

    std::shared_ptr<spdlog::logger> logger(const std::string& name) {
        const std::lock_guard lock(m_mutex);
        auto& slot = m_loggers[name];
        if (!slot) {
            slot = std::make_shared<spdlog::logger>(name, m_fanOut);
            slot->set_level(spdlog::level::trace); // the destination decides what it keeps
        }
        return slot;
    }

    void setDestination(std::shared_ptr<spdlog::sinks::sink> destination) {
        m_fanOut->set_sinks({std::move(destination)});
    }

private:
    std::shared_ptr<spdlog::sinks::dist_sink_mt> m_fanOut;
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<spdlog::logger>> m_loggers; // guarded by m_mutex
};

LoggerTable& loggerTable() {
    static LoggerTable table;
    return table;
}

} // namespace

std::string loggerName(std::string_view subsystem, std::string_view category) {
    std::string name(subsystem);
    name += ':';
    name += category;
    return name;
}

std::shared_ptr<spdlog::logger> categoryLogger(std::string_view subsystem,
                                               std::string_view category) {
    return loggerTable().logger(loggerName(subsystem, category));
}

void setLogDestination(std::shared_ptr<spdlog::sinks::sink> destination) {
    loggerTable().setDestination(std::move(destination));
}

} // namespace vorn::platform
