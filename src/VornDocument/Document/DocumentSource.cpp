#include "VornDocument/Document/DocumentSource.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/DocumentCoders.hpp"
#include "VornDocument/Coding/DocumentDates.hpp"
#include "VornDocument/Coding/RectArray.hpp"

#include <nlohmann/json.hpp>

#include <type_traits>

namespace vorn {

namespace {

DocumentSource::Kind kindOf(const CaptureTarget& target) {
    // The target's cases come in the order of the first five kinds.
    return static_cast<DocumentSource::Kind>(target.value().index());
}

std::optional<std::string> appOf(const CaptureMetadata& capture) {
    if (const auto* app = std::get_if<CaptureTarget::App>(&capture.target.value()))
        return app->bundleIdentifier;
    if (capture.window && capture.window->bundleIdentifier) return capture.window->bundleIdentifier;
    return capture.frontmostBundleIdentifier;
}

} // namespace

const FieldNames& DocumentSource::fieldNames() {
    static const FieldNames names{"kind", "app", "title", "capturedAt", "displayFrame", "capture"};
    return names;
}

DocumentSource DocumentSource::fromCapture(const CaptureMetadata& capture) {
    DocumentSource source;
    source.capturedAt = capture.capturedAt;
    source.capture = capture;
    if (capture.web) {
        source.kind = Kind::web;
        source.title = capture.web->title ? capture.web->title : capture.web->host();
        return source;
    }
    source.kind = kindOf(capture.target);
    source.app = appOf(capture);
    if (capture.window) source.title = capture.window->title;
    const double scale = capture.scale > 0 ? capture.scale : 1;
    source.displayFrame = ScreenRect::withOrigin(
        capture.screenOrigin, static_cast<double>(capture.pixelSize.width) / scale,
        static_cast<double>(capture.pixelSize.height) / scale);
    return source;
}

nlohmann::ordered_json DocumentSource::toJSON() const {
    nlohmann::ordered_json out = {{"kind", rawValueIn(kindRawValues, kind)}};
    putIfPresent(out, "app", app);
    putIfPresent(out, "title", title);
    if (capturedAt) out["capturedAt"] = DocumentDates::encode(*capturedAt);
    if (displayFrame)
        out["displayFrame"] =
            RectArray{displayFrame->x, displayFrame->y, displayFrame->width, displayFrame->height}
                .toJSON();
    if (capture) out["capture"] = capture->toJSON(DocumentCoders::decodingOptions(false));
    return out;
}

DocumentSource DocumentSource::fromJSON(const JSONReader& in) {
    rejectUnknownKeys(in, fieldNames(), "source");
    DocumentSource source;
    source.kind = in.requiredEnum("kind", kindRawValues);
    source.app = in.optional<std::string>("app");
    source.title = in.optional<std::string>("title");
    if (const auto date = in.optionalMember("capturedAt"))
        source.capturedAt = DocumentDates::decode(*date);
    if (const auto frame = in.optionalMember("displayFrame")) {
        const auto [x, y, width, height] = decodeRectQuad(*frame);
        source.displayFrame = ScreenRect{x, y, width, height};
    }
    source.capture = in.optional<CaptureMetadata>("capture");
    return source;
}

} // namespace vorn

std::size_t
std::hash<vorn::DocumentSource>::operator()(const vorn::DocumentSource& source) const noexcept {
    std::size_t seed = vorn::hashValues(static_cast<int>(source.kind), source.app, source.title,
                                        source.displayFrame, source.capture);
    vorn::hashCombine(seed, source.capturedAt ? std::hash<long long>{}(
                                                    source.capturedAt->time_since_epoch().count())
                                              : 0);
    return seed;
}
