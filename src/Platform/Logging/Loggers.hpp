#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace spdlog {
class logger;
namespace sinks {
class sink;
}
} // namespace spdlog

namespace vorn::platform {

// The logger of one component. Its name is "<subsystem>:<category>", so copies of different
// build variants stay apart in a shared log; the same name always gives the same logger.
// Every logger writes to one shared destination, standard error by default, from warnings up.
// Safe from any thread.
std::shared_ptr<spdlog::logger> categoryLogger(std::string_view subsystem,
                                               std::string_view category);

// The name categoryLogger gives.
std::string loggerName(std::string_view subsystem, std::string_view category);

// Sends every logger's output, from now on, to this destination instead (tests capture the
// lines this way). Safe from any thread, also while others log.
void setLogDestination(std::shared_ptr<spdlog::sinks::sink> destination);

} // namespace vorn::platform
