#include "VornDocument/Theme/MarkupThemeContrastCheck.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

nlohmann::ordered_json MarkupThemeContrastCheck::toJSON() const {
    return {{"pair", pair},
            {"foreground", foreground.toJSON()},
            {"background", background.toJSON()},
            {"ratio", ratio},
            {"target", target},
            {"passes", passes},
            {"apca", apca},
            {"fixable", fixable}};
}

MarkupThemeContrastCheck MarkupThemeContrastCheck::fromJSON(const JSONReader& in) {
    return {.pair = in.required<std::string>("pair"),
            .foreground = in.required<RGBAColor>("foreground"),
            .background = in.required<RGBAColor>("background"),
            .ratio = in.required<double>("ratio"),
            .target = in.required<double>("target"),
            .passes = in.required<bool>("passes"),
            .apca = in.required<double>("apca"),
            .fixable = in.required<bool>("fixable")};
}

nlohmann::ordered_json MarkupThemeAdjustment::toJSON() const {
    nlohmann::ordered_json out = {{"role", role},       {"after", after.toJSON()},
                                  {"ratio", ratio},     {"target", target},
                                  {"against", against}, {"reason", reason}};
    putIfPresent(out, "before", before);
    return out;
}

MarkupThemeAdjustment MarkupThemeAdjustment::fromJSON(const JSONReader& in) {
    return {.role = in.required<std::string>("role"),
            .before = in.optional<RGBAColor>("before"),
            .after = in.required<RGBAColor>("after"),
            .ratio = in.required<double>("ratio"),
            .target = in.required<double>("target"),
            .against = in.required<std::string>("against"),
            .reason = in.required<std::string>("reason")};
}

} // namespace vorn

std::size_t std::hash<vorn::MarkupThemeContrastCheck>::operator()(
    const vorn::MarkupThemeContrastCheck& check) const noexcept {
    return vorn::hashValues(check.pair, check.foreground, check.background,
                            vorn::hashDouble(check.ratio), vorn::hashDouble(check.target),
                            check.passes, vorn::hashDouble(check.apca), check.fixable);
}

std::size_t std::hash<vorn::MarkupThemeAdjustment>::operator()(
    const vorn::MarkupThemeAdjustment& adjustment) const noexcept {
    return vorn::hashValues(adjustment.role, adjustment.before, adjustment.after,
                            vorn::hashDouble(adjustment.ratio), vorn::hashDouble(adjustment.target),
                            adjustment.against, adjustment.reason);
}
