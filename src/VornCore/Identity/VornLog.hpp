#pragma once

#include "Platform/Logging/PrivateValue.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace spdlog {
class logger;
}

// Logging for every component. Include <spdlog/logger.h> where you log.
namespace vorn::VornLog {

// The subsystem every logger logs under: the running variant's bundle identifier.
const std::string& subsystem();

// The logger of one component ("Capture", "Library", …), named "<subsystem>:<category>".
// The first call also decides whether private values are written: only in development builds.
// Safe from any thread.
std::shared_ptr<spdlog::logger> logger(std::string_view category);

// Wrap user data for a log line: VornLog::privateValue(path).
using platform::privateValue;

} // namespace vorn::VornLog
