#include "VornRender/RenderTypes.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornRender/RenderConversions.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vorn {

std::string RenderWarning::description() const {
    if (itemID) return code + " [" + *itemID + "]: " + message;
    return code + ": " + message;
}

std::vector<std::string>
RenderWarning::unappliedRedactions(const std::vector<RenderWarning>& warnings) {
    std::vector<std::string> ids;
    for (const RenderWarning& warning : warnings)
        if (warning.code == Code::redactionNotApplied && warning.itemID)
            ids.push_back(*warning.itemID);
    return ids;
}

nlohmann::ordered_json RenderWarning::toJSON() const {
    nlohmann::ordered_json out = {{"code", code}, {"message", message}};
    putIfPresent(out, "itemID", itemID);
    return out;
}

RenderWarning RenderWarning::fromJSON(const JSONReader& in) {
    return {in.required<std::string>("code"), in.optional<std::string>("itemID"),
            in.required<std::string>("message")};
}

} // namespace vorn
