#include "VornAutomation/RequestReviewMessages.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <algorithm>

namespace vorn {
namespace {

[[noreturn]] void refuse(StringKey message) {
    throw VornError::invalidArgument(StringCatalogue::text(message));
}

} // namespace

void RequestReviewParams::validate() const {
    source.validate();
    // Written so that NaN fails too.
    if (timeoutSeconds && !(*timeoutSeconds > 0 && *timeoutSeconds <= maximumTimeoutSeconds))
        refuse(strings::timeoutSecondsHourRange);
    if (prompt && graphemeCount(*prompt) > maximumPromptLength) refuse(strings::promptTooLong);
    if (specPixelSize && (specPixelSize->width < 1 || specPixelSize->height < 1))
        refuse(strings::specPixelSizeTooSmall);
    if (specMaxDimension && (*specMaxDimension < minimumSpecMaxDimension ||
                             *specMaxDimension > maximumSpecMaxDimension))
        refuse(strings::reviewSpecMaxDimensionRange);
    // The review's result has no context packet to put a tree in.
    if (source.capture && source.capture->include &&
        std::ranges::find(*source.capture->include, ContextInclude::ax) !=
            source.capture->include->end())
        throw VornError(VornError::Code::unsupported,
                        StringCatalogue::text(strings::reviewCaptureAsksForAX));
}

nlohmann::ordered_json RequestReviewParams::toJSON() const {
    nlohmann::ordered_json out = {{"source", source.toJSON()}};
    putIfPresent(out, "prompt", prompt);
    putIfPresent(out, "document", document);
    putIfPresent(out, "timeoutSeconds", timeoutSeconds);
    putIfPresent(out, "inline", inlineImage);
    putIfPresent(out, "format", format);
    putIfPresent(out, "specPixelSize", specPixelSize);
    putIfPresent(out, "specMaxDimension", specMaxDimension);
    putIfPresent(out, "target", target);
    putIfPresent(out, "targetItems", targetItems);
    return out;
}

RequestReviewParams RequestReviewParams::fromJSON(const JSONReader& in) {
    return {.source = in.required<ImageSource>("source"),
            .prompt = in.optional<std::string>("prompt"),
            .document = in.optional<JSONValue>("document"),
            .timeoutSeconds = in.optional<double>("timeoutSeconds"),
            .inlineImage = in.optional<bool>("inline"),
            .format = in.optional<ImageFormat>("format"),
            .specPixelSize = in.optional<PixelSize>("specPixelSize"),
            .specMaxDimension = in.optional<std::int64_t>("specMaxDimension"),
            .target = in.optional<bool>("target"),
            .targetItems = in.optional<TargetItems>("targetItems")};
}

nlohmann::ordered_json ReviewItemChange::toJSON() const {
    nlohmann::ordered_json out = {{"id", id}, {"kind", kind}};
    putIfPresent(out, "text", text);
    putIfPresent(out, "bounds", bounds);
    return out;
}

ReviewItemChange ReviewItemChange::fromJSON(const JSONReader& in) {
    return {.id = in.required<std::string>("id"),
            .kind = in.required<std::string>("kind"),
            .text = in.optional<std::string>("text"),
            .bounds = in.optional<PixelRect>("bounds")};
}

nlohmann::ordered_json ReviewChanges::toJSON() const {
    return {{"added", jsonFrom(added)},       {"removed", jsonFrom(removed)},
            {"modified", jsonFrom(modified)}, {"cropChanged", cropChanged},
            {"frameChanged", frameChanged},   {"summary", summary}};
}

ReviewChanges ReviewChanges::fromJSON(const JSONReader& in) {
    return {.added = in.required<std::vector<ReviewItemChange>>("added"),
            .removed = in.required<std::vector<ReviewItemChange>>("removed"),
            .modified = in.required<std::vector<ReviewItemChange>>("modified"),
            .cropChanged = in.required<bool>("cropChanged"),
            .frameChanged = in.required<bool>("frameChanged"),
            .summary = in.required<std::string>("summary")};
}

nlohmann::ordered_json RequestReviewResult::toJSON() const {
    nlohmann::ordered_json out = {{"image", image.toJSON()}, {"documentPath", documentPath}};
    putIfPresent(out, "document", document);
    out["notes"] = notes;
    putIfPresent(out, "changes", changes);
    putIfPresent(out, "target", target);
    putIfPresent(out, "targetError", targetError);
    return out;
}

RequestReviewResult RequestReviewResult::fromJSON(const JSONReader& in) {
    return {.image = in.required<ImageResult>("image"),
            .documentPath = in.required<std::string>("documentPath"),
            .document = in.optional<JSONValue>("document"),
            .notes = in.required<std::vector<std::string>>("notes"),
            .changes = in.optional<ReviewChanges>("changes"),
            .target = in.optional<TargetSpec>("target"),
            .targetError = in.optional<std::string>("targetError")};
}

} // namespace vorn
