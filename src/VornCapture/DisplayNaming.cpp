#include "VornCapture/DisplayNaming.hpp"

namespace vorn {

std::vector<DisplayInfo> DisplayNames::apply(const std::map<std::uint32_t, std::string>& names,
                                             std::vector<DisplayInfo> displays) {
    for (auto& display : displays) {
        const auto entry = names.find(display.id);
        if (entry == names.end()) continue;
        const auto& name = entry->second;
        const auto begin = name.find_first_not_of(" \t\n\r\v\f");
        if (begin == std::string::npos) continue;
        const auto end = name.find_last_not_of(" \t\n\r\v\f");
        display.name = name.substr(begin, end - begin + 1);
    }
    return displays;
}

} // namespace vorn
