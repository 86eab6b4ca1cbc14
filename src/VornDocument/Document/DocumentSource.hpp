#pragma once

#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vorn {

class JSONReader;

// Where a document's image came from: the kind of capture, the app, the window or page title,
// when, which screen area, and for the system's own captures the whole capture metadata.
// A plain value.
struct DocumentSource {
    enum class Kind { display, window, region, app, device, image, clipboard, web };
    static constexpr std::array<std::pair<Kind, std::string_view>, 8> kindRawValues{{
        {Kind::display, "display"},
        {Kind::window, "window"},
        {Kind::region, "region"},
        {Kind::app, "app"},
        {Kind::device, "device"},
        {Kind::image, "image"},
        {Kind::clipboard, "clipboard"},
        {Kind::web, "web"},
    }};

    Kind kind = Kind::display;
    std::optional<std::string> app{};   // the captured app's bundle identifier
    std::optional<std::string> title{}; // the window title or the web page's title
    std::optional<Date> capturedAt{};
    std::optional<ScreenRect> displayFrame{}; // the captured area in global screen points
    std::optional<CaptureMetadata> capture{};

    // The six member names, for the refusal of unknown ones.
    static const FieldNames& fieldNames();

    // The source of one of the system's own captures. A web page is a "web" source titled by
    // its page title or host, without app or screen area; any other capture takes its target's
    // kind, the app and window title it shows and the screen area its pixels cover.
    static DocumentSource fromCapture(const CaptureMetadata& capture);

    bool operator==(const DocumentSource&) const = default;

    // kind always, every other field only when present.
    nlohmann::ordered_json toJSON() const;
    // kind is required and exact, also when lenient; lenient reading refuses unknown members.
    static DocumentSource fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::DocumentSource> {
    std::size_t operator()(const vorn::DocumentSource& source) const noexcept;
};
