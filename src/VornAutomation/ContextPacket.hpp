#pragma once

#include "VornAutomation/WireEnum.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Accessibility/UINode.hpp"
#include "VornCore/Capture/WindowInfo.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;
class VornError;

// The parts of a capture context packet a request may ask for.
enum class ContextInclude { ocr, ax, windows };

template <>
struct WireEnumTraits<ContextInclude> {
    static constexpr RawValueTable<ContextInclude, 3> rawValues{{
        {ContextInclude::ocr, "ocr"},
        {ContextInclude::ax, "ax"},
        {ContextInclude::windows, "windows"},
    }};
};

inline constexpr std::array<ContextInclude, 3> allContextIncludes{
    ContextInclude::ocr, ContextInclude::ax, ContextInclude::windows};

// The application in front when a capture was taken.
struct AppInfo {
    std::optional<std::string> name = std::nullopt;
    std::optional<std::string> bundleIdentifier = std::nullopt;
    std::int32_t processID = 0;

    bool operator==(const AppInfo&) const = default;
    nlohmann::ordered_json toJSON() const;
    static AppInfo fromJSON(const JSONReader& in);
};

// One recognised line of text in the delivered image.
struct OCRBox {
    std::string text{};
    double confidence = 0; // the recogniser's, unchanged
    PixelRect rect{};      // in the delivered image's pixels
    // Present only when the image's pixels map to screen points (it came from the screen).
    std::optional<ScreenRect> screenRect = std::nullopt;

    bool operator==(const OCRBox&) const = default;
    nlohmann::ordered_json toJSON() const;
    static OCRBox fromJSON(const JSONReader& in);
};

// Why a part of the packet that was asked for is missing: the code and message of the error.
struct ContextIssue {
    std::string code{};
    std::string message{};

    ContextIssue() = default;
    ContextIssue(std::string code, std::string message)
        : code(std::move(code)), message(std::move(message)) {}
    // The error's reason stays behind: the packet tells agents what failed, not internals.
    explicit ContextIssue(const VornError& error);

    bool operator==(const ContextIssue&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ContextIssue fromJSON(const JSONReader& in);
};

// The screen around an agent capture. A present list means that part was asked for, so an
// empty list (asked, none found) differs from an absent one (not asked).
struct ContextPacket {
    std::optional<AppInfo> frontmostApp = std::nullopt;
    std::optional<std::vector<WindowInfo>> windows = std::nullopt;
    std::optional<std::vector<OCRBox>> ocr = std::nullopt;
    std::optional<UINode> axTree = std::nullopt;
    std::optional<bool> axTreeTruncated = std::nullopt;
    std::optional<ContextIssue> axTreeError = std::nullopt;

    bool operator==(const ContextPacket&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ContextPacket fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<AppInfo> = true;
template <>
inline constexpr bool isWireMessage<OCRBox> = true;
template <>
inline constexpr bool isWireMessage<ContextIssue> = true;
template <>
inline constexpr bool isWireMessage<ContextPacket> = true;

} // namespace vorn
