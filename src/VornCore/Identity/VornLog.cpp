#include "VornCore/Identity/VornLog.hpp"

#include "Platform/Logging/Loggers.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"

namespace vorn::VornLog {

const std::string& subsystem() { return ProductIdentity::bundleIdentifier(); }

std::shared_ptr<spdlog::logger> logger(std::string_view category) {
    // Developers read their own data in their logs; a release build never writes it.
    static const bool privacySet = [] {
        platform::setPrivateValuesRevealed(ProductIdentity::isDev());
        return true;
    }();
    (void)privacySet;
    return platform::categoryLogger(subsystem(), category);
}

} // namespace vorn::VornLog
