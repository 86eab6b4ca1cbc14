#pragma once

#include "VornCore/Capture/DisplayInfo.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorn {

// The user-visible names of displays, read by the app's window layer.
class DisplayNaming {
public:
    virtual ~DisplayNaming() = default;
    virtual asio::awaitable<std::map<std::uint32_t, std::string>>
    names(std::vector<std::uint32_t> displayIDs) = 0;
};

namespace DisplayNames {
// Each display with an entry takes it, trimmed, as its name unless it trims to nothing.
std::vector<DisplayInfo> apply(const std::map<std::uint32_t, std::string>& names,
                               std::vector<DisplayInfo> displays);
} // namespace DisplayNames

} // namespace vorn
