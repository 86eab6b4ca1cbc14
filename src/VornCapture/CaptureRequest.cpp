#include "VornCapture/CaptureRequest.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>

#include <vector>

namespace vorn {
namespace {

constexpr RawValueTable<WindowShadow, 2> shadowRawValues{{
    {WindowShadow::include, "include"},
    {WindowShadow::exclude, "exclude"},
}};

constexpr RawValueTable<CaptureDynamicRange, 2> dynamicRangeRawValues{{
    {CaptureDynamicRange::sdr, "sdr"},
    {CaptureDynamicRange::hdrIfAvailable, "hdrIfAvailable"},
}};

template <class T>
std::set<T> setOf(std::vector<T> elements) {
    return std::set<T>(elements.begin(), elements.end());
}

} // namespace

std::string_view rawValue(WindowShadow shadow) { return rawValueIn(shadowRawValues, shadow); }
std::string_view rawValue(CaptureDynamicRange range) {
    return rawValueIn(dynamicRangeRawValues, range);
}

const std::set<std::string>& CaptureExclusions::defaultSensitiveBundleIDs() {
    static const std::set<std::string> identifiers{
        "com.1password.1password",  "com.agilebits.onepassword7", "com.bitwarden.desktop",
        "com.apple.keychainaccess", "com.apple.Passwords",
    };
    return identifiers;
}

CaptureRequest::CaptureRequest(CaptureTarget target, bool showsCursor, WindowShadow windowShadow,
                               std::set<std::string> excludedBundleIDs, bool excludeOwnApp,
                               CaptureDynamicRange dynamicRange,
                               std::optional<std::int64_t> maxDimension, bool includesChildWindows,
                               std::optional<ScreenRect> crop, std::set<CleanDeskItem> cleanDesk)
    : target(std::move(target)), showsCursor(showsCursor), windowShadow(windowShadow),
      excludedBundleIDs(std::move(excludedBundleIDs)), excludeOwnApp(excludeOwnApp),
      dynamicRange(dynamicRange), maxDimension(maxDimension),
      includesChildWindows(includesChildWindows), crop(crop), cleanDesk(std::move(cleanDesk)) {}

nlohmann::ordered_json CaptureRequest::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["target"] = target.toJSON();
    out["showsCursor"] = showsCursor;
    out["windowShadow"] = rawValue(windowShadow);
    out["excludedBundleIDs"] = excludedBundleIDs;
    out["excludeOwnApp"] = excludeOwnApp;
    out["dynamicRange"] = rawValue(dynamicRange);
    putIfPresent(out, "maxDimension", maxDimension);
    out["includesChildWindows"] = includesChildWindows;
    putIfPresent(out, "crop", crop);
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& item : cleanDesk) items.push_back(item.toJSON());
    out["cleanDesk"] = std::move(items);
    return out;
}

CaptureRequest CaptureRequest::fromJSON(const JSONReader& in) {
    CaptureRequest request(in.required<CaptureTarget>("target"));
    request.showsCursor = in.optional<bool>("showsCursor").value_or(false);
    request.windowShadow =
        in.optionalEnum("windowShadow", shadowRawValues).value_or(WindowShadow::exclude);
    if (auto ids = in.optional<std::vector<std::string>>("excludedBundleIDs"))
        request.excludedBundleIDs = setOf(std::move(*ids));
    request.excludeOwnApp = in.optional<bool>("excludeOwnApp").value_or(true);
    request.dynamicRange =
        in.optionalEnum("dynamicRange", dynamicRangeRawValues).value_or(CaptureDynamicRange::sdr);
    request.maxDimension = in.optional<std::int64_t>("maxDimension");
    request.includesChildWindows = in.optional<bool>("includesChildWindows").value_or(true);
    request.crop = in.optional<ScreenRect>("crop");
    if (auto items = in.optional<std::vector<CleanDeskItem>>("cleanDesk"))
        request.cleanDesk = setOf(std::move(*items));
    return request;
}

} // namespace vorn

std::size_t
std::hash<vorn::CaptureRequest>::operator()(const vorn::CaptureRequest& request) const noexcept {
    std::size_t seed =
        vorn::hashValues(request.target, request.showsCursor,
                         static_cast<int>(request.windowShadow), request.excludeOwnApp,
                         static_cast<int>(request.dynamicRange), request.includesChildWindows);
    for (const auto& id : request.excludedBundleIDs)
        vorn::hashCombine(seed, std::hash<std::string>{}(id));
    vorn::hashCombine(seed, request.maxDimension ? std::hash<std::int64_t>{}(*request.maxDimension)
                                                 : 0x51);
    if (request.crop) vorn::hashCombine(seed, std::hash<vorn::ScreenRect>{}(*request.crop));
    for (const auto& item : request.cleanDesk)
        vorn::hashCombine(seed, std::hash<vorn::CleanDeskItem>{}(item));
    return seed;
}
