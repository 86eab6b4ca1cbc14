#include "VornCore/Image/ConversionRequest.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace vorn {

std::string_view ConversionSize::wireName() const {
    switch (kind) {
    case Kind::maxWidth:
        return "max_width";
    case Kind::actual:
        return "actual";
    case Kind::pointSize:
        return "1x";
    }
    return "actual";
}

double ConversionSize::factor(std::int64_t pixelWidth, double scale) const {
    switch (kind) {
    case Kind::maxWidth:
        if (maxWidth >= 1 && pixelWidth >= 1)
            return std::min(static_cast<double>(maxWidth) / static_cast<double>(pixelWidth), 1.0);
        return 1;
    case Kind::actual:
        return 1;
    case Kind::pointSize:
        return std::isfinite(scale) && scale > 1 ? 1 / scale : 1;
    }
    return 1;
}

nlohmann::ordered_json ConversionSize::toJSON() const {
    nlohmann::ordered_json out = {{"mode", wireName()}};
    if (kind == Kind::maxWidth) out["maxWidth"] = maxWidth;
    return out;
}

ConversionSize ConversionSize::fromJSON(const JSONReader& in) {
    const auto mode = in.required<std::string>("mode");
    if (mode == "1x") return pointSize();
    if (mode == "max_width") return fittingWidth(in.required<std::int64_t>("maxWidth"));
    return actual();
}

void ConversionRequest::validate() const {
    if (!isAvailable(format))
        throw VornError::invalidArgument("This computer can't write " + std::string(title(format)) +
                                         " files");
    if (quality && !(*quality >= 0 && *quality <= 1))
        throw VornError::invalidArgument("quality must be between 0 and 1");
    if (maxBytes && *maxBytes < minimumMaxBytes)
        throw VornError::invalidArgument("max_bytes must be at least " +
                                         std::to_string(minimumMaxBytes));
    if (size.kind == ConversionSize::Kind::maxWidth &&
        (size.maxWidth < minimumMaxWidth || size.maxWidth > maximumMaxWidth))
        throw VornError::invalidArgument("max_width must be between " +
                                         std::to_string(minimumMaxWidth) + " and " +
                                         std::to_string(maximumMaxWidth));
    if (searchable && format != ConversionFormat::pdf)
        throw VornError::invalidArgument("searchable applies to PDF only");
}

nlohmann::ordered_json ConversionRequest::toJSON() const {
    nlohmann::ordered_json out = {{"format", rawValue(format)}, {"size", size.toJSON()}};
    putIfPresent(out, "maxBytes", maxBytes);
    putIfPresent(out, "quality", quality);
    out["searchable"] = searchable;
    return out;
}

ConversionRequest ConversionRequest::fromJSON(const JSONReader& in) {
    return {.format = in.requiredEnum("format", conversionFormatRawValues),
            .size = in.required<ConversionSize>("size"),
            .maxBytes = in.optional<std::int64_t>("maxBytes"),
            .quality = in.optional<double>("quality"),
            .searchable = in.required<bool>("searchable")};
}

} // namespace vorn

std::size_t
std::hash<vorn::ConversionSize>::operator()(const vorn::ConversionSize& size) const noexcept {
    std::size_t seed = static_cast<std::size_t>(size.kind);
    vorn::hashCombine(seed, std::hash<std::int64_t>{}(size.maxWidth));
    return seed;
}

std::size_t std::hash<vorn::ConversionRequest>::operator()(
    const vorn::ConversionRequest& request) const noexcept {
    std::size_t seed = static_cast<std::size_t>(request.format);
    vorn::hashCombine(seed, std::hash<vorn::ConversionSize>{}(request.size));
    vorn::hashCombine(seed,
                      request.maxBytes ? std::hash<std::int64_t>{}(*request.maxBytes) + 1 : 0);
    vorn::hashCombine(seed, request.quality ? vorn::hashDouble(*request.quality) + 1 : 0);
    vorn::hashCombine(seed, request.searchable ? 1 : 0);
    return seed;
}
