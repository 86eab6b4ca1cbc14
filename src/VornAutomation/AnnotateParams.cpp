#include "VornAutomation/AnnotateParams.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <cmath>
#include <string>

namespace vorn {
namespace {

[[noreturn]] void refuse(StringKey message) {
    throw VornError::invalidArgument(StringCatalogue::text(message));
}

[[noreturn]] void refuseInsert(StringKey message, std::size_t index) {
    throw VornError::invalidArgument(
        StringCatalogue::text(message, {{"index", std::to_string(index)}}));
}

} // namespace

void AnnotateInsert::validate(std::size_t index) const {
    if (!path.starts_with('/')) refuseInsert(strings::annotateInsertPathNotAbsolute, index);
    if (rect && !(std::isfinite(rect->x) && std::isfinite(rect->y) && std::isfinite(rect->width) &&
                  std::isfinite(rect->height) && rect->width > 0 && rect->height > 0))
        refuseInsert(strings::annotateInsertRectSize, index);
    // Written so that NaN fails too.
    if (opacity && !(*opacity >= 0 && *opacity <= 1))
        refuseInsert(strings::annotateInsertOpacityRange, index);
    if (rotation && !std::isfinite(*rotation))
        refuseInsert(strings::annotateInsertRotationNotANumber, index);
}

nlohmann::ordered_json AnnotateInsert::toJSON() const {
    nlohmann::ordered_json out = {{"path", path}};
    putIfPresent(out, "rect", rect);
    putIfPresent(out, "opacity", opacity);
    putIfPresent(out, "rotation", rotation);
    return out;
}

AnnotateInsert AnnotateInsert::fromJSON(const JSONReader& in) {
    return {.path = in.required<std::string>("path"),
            .rect = in.optional<PixelRect>("rect"),
            .opacity = in.optional<double>("opacity"),
            .rotation = in.optional<double>("rotation")};
}

void AnnotateParams::validateOptions() const {
    if (maxDimension && *maxDimension < 16) refuse(strings::maxDimensionTooSmall);
    if (quality && !(*quality >= 0 && *quality <= 1)) refuse(strings::qualityRange);
    if (specPixelSize && (specPixelSize->width < 1 || specPixelSize->height < 1))
        refuse(strings::specPixelSizeTooSmall);
    if (!insert) return;
    if (insert->size() > AnnotateInsert::maxCount)
        throw VornError::invalidArgument(StringCatalogue::text(
            strings::annotateInsertTooMany, {{"count", std::to_string(AnnotateInsert::maxCount)}}));
    for (std::size_t i = 0; i < insert->size(); ++i) (*insert)[i].validate(i);
}

nlohmann::ordered_json AnnotateParams::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "saveTo", saveTo);
    out["source"] = source.toJSON();
    out["document"] = document.toJSON();
    putIfPresent(out, "format", format);
    putIfPresent(out, "inline", inlineImage);
    putIfPresent(out, "maxDimension", maxDimension);
    putIfPresent(out, "quality", quality);
    putIfPresent(out, "allowUnappliedRedactions", allowUnappliedRedactions);
    putIfPresent(out, "specPixelSize", specPixelSize);
    putIfPresent(out, "insert", insert);
    return out;
}

AnnotateParams AnnotateParams::fromJSON(const JSONReader& in) {
    return {.saveTo = in.optional<SaveCopyRequest>("saveTo"),
            .source = in.required<ImageSource>("source"),
            .document = in.required<JSONValue>("document"),
            .format = in.optional<ImageFormat>("format"),
            .inlineImage = in.optional<bool>("inline"),
            .maxDimension = in.optional<std::int64_t>("maxDimension"),
            .quality = in.optional<double>("quality"),
            .allowUnappliedRedactions = in.optional<bool>("allowUnappliedRedactions"),
            .specPixelSize = in.optional<PixelSize>("specPixelSize"),
            .insert = in.optional<std::vector<AnnotateInsert>>("insert")};
}

} // namespace vorn
