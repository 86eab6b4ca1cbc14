#include "VornAutomation/RequestUserCaptureParams.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

namespace vorn {

void RequestUserCaptureParams::validate() const {
    // Written so that NaN fails too.
    if (timeoutSeconds && !(*timeoutSeconds > 0 && *timeoutSeconds <= maximumTimeoutSeconds))
        throw VornError::invalidArgument(StringCatalogue::text(strings::timeoutSecondsHourRange));
    if (maxDimension && *maxDimension < 16)
        throw VornError::invalidArgument(StringCatalogue::text(strings::maxDimensionTooSmall));
    if (prompt && graphemeCount(*prompt) > maximumPromptLength)
        throw VornError::invalidArgument(StringCatalogue::text(strings::promptTooLong));
}

nlohmann::ordered_json RequestUserCaptureParams::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "mode", mode);
    putIfPresent(out, "prompt", prompt);
    putIfPresent(out, "timeoutSeconds", timeoutSeconds);
    putIfPresent(out, "maxDimension", maxDimension);
    putIfPresent(out, "format", format);
    putIfPresent(out, "include", include);
    putIfPresent(out, "inline", inlineImage);
    putIfPresent(out, "cleanDesk", cleanDesk);
    putIfPresent(out, "cleanDeskItems", cleanDeskItems);
    return out;
}

RequestUserCaptureParams RequestUserCaptureParams::fromJSON(const JSONReader& in) {
    return {.mode = in.optional<UserCaptureMode>("mode"),
            .prompt = in.optional<std::string>("prompt"),
            .timeoutSeconds = in.optional<double>("timeoutSeconds"),
            .maxDimension = in.optional<std::int64_t>("maxDimension"),
            .format = in.optional<ImageFormat>("format"),
            .include = in.optional<std::vector<ContextInclude>>("include"),
            .inlineImage = in.optional<bool>("inline"),
            .cleanDesk = in.optional<bool>("cleanDesk"),
            .cleanDeskItems = in.optional<std::vector<CleanDeskItem>>("cleanDeskItems")};
}

} // namespace vorn
