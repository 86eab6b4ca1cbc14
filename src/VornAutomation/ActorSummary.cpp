#include "VornAutomation/ActorSummary.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json ActorSummary::toJSON() const {
    nlohmann::ordered_json out = {{"kind", kind}, {"name", name}};
    putIfPresent(out, "isYou", isYou);
    return out;
}

ActorSummary ActorSummary::fromJSON(const JSONReader& in) {
    return {.kind = in.required<std::string>("kind"),
            .name = in.required<std::string>("name"),
            .isYou = in.optional<bool>("isYou")};
}

} // namespace vorn
