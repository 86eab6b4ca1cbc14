#include "VornAutomation/AppliedMarkupTheme.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json AppliedMarkupTheme::toJSON() const {
    return {{"id", id},
            {"name", name},
            {"themed", themed},
            {"keptCustom", keptCustom},
            {"missingFonts", missingFonts}};
}

AppliedMarkupTheme AppliedMarkupTheme::fromJSON(const JSONReader& in) {
    return {.id = in.required<std::string>("id"),
            .name = in.required<std::string>("name"),
            .themed = in.required<std::vector<std::string>>("themed"),
            .keptCustom = in.required<std::vector<std::string>>("keptCustom"),
            .missingFonts = in.required<std::vector<std::string>>("missingFonts")};
}

} // namespace vorn
