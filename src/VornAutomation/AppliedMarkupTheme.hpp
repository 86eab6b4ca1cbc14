#pragma once

#include "VornAutomation/WireMessageHash.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// The markup theme applied to a document, as an annotate result reports it.
struct AppliedMarkupTheme {
    std::string id{};
    std::string name{};
    std::vector<std::string> themed{};     // items that took the theme
    std::vector<std::string> keptCustom{}; // items left with their own colours
    std::vector<std::string> missingFonts{};

    bool operator==(const AppliedMarkupTheme&) const = default;
    nlohmann::ordered_json toJSON() const;
    static AppliedMarkupTheme fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<AppliedMarkupTheme> = true;

} // namespace vorn
