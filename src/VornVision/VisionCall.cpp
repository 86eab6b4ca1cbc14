#include "VornVision/VisionCall.hpp"

#include "VornCore/Identity/VornLog.hpp"
#include "VornVision/VornVisionModule.hpp"

#include <fmt/format.h>
#include <spdlog/logger.h>

namespace vorn::VisionCall {

std::string durationText(Duration duration) {
    auto number = fmt::format("{}", std::chrono::duration<double>(duration).count());
    // Shortest round-trip form, but always with a decimal point: 60 seconds reads "60.0".
    if (number.find_first_of(".en") == std::string::npos) number += ".0";
    return number + " seconds";
}

std::string timeoutMessage(const std::string& name, Duration timeout) {
    return name + " did not finish within " + durationText(timeout);
}

void logAbandoned(const std::string& name, Duration timeout) {
    static const auto logger = VornLog::logger(VornVisionModule::name);
    logger->error("{} did not finish within {}; abandoning the request", name, durationText(timeout));
}

} // namespace vorn::VisionCall
