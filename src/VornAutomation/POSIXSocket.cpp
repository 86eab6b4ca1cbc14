#include "VornAutomation/POSIXSocket.hpp"

#include "Platform/Folders/FileCalls.hpp"

#include <fmt/format.h>

namespace vorn::POSIXSocket {

std::string errnoMessage(std::string_view operation, int errorNumber) {
    return fmt::format("{} failed: {} (errno {})", operation,
                       platform::FileCalls::errorText(errorNumber), errorNumber);
}

} // namespace vorn::POSIXSocket
