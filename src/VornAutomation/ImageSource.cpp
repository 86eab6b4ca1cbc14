#include "VornAutomation/ImageSource.hpp"

#include "VornAutomation/AgentCaptureStore.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

namespace vorn {

void ImageSource::validate() const {
    const int present =
        int(path.has_value()) + int(capture.has_value()) + int(captureID.has_value());
    if (present == 0)
        throw VornError::invalidArgument(StringCatalogue::text(strings::imageSourceNeedsOne));
    if (present > 1)
        throw VornError::invalidArgument(StringCatalogue::text(strings::imageSourceTakesOne));
    if (path && !path->starts_with('/'))
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::imageSourcePathNotAbsolute));
    if (capture) capture->resolvedTarget();
    if (captureID) AgentCaptureStore::validateID(*captureID);
}

nlohmann::ordered_json ImageSource::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "path", path);
    putIfPresent(out, "capture", capture);
    putIfPresent(out, "captureID", captureID);
    return out;
}

ImageSource ImageSource::fromJSON(const JSONReader& in) {
    return {.path = in.optional<std::string>("path"),
            .capture = in.optional<CaptureParams>("capture"),
            .captureID = in.optional<std::string>("captureID")};
}

} // namespace vorn
