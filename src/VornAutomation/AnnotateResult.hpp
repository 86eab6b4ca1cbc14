#pragma once

#include "VornAutomation/AnnotateParams.hpp"
#include "VornAutomation/AppliedMarkupTheme.hpp"
#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/ContextPacket.hpp"
#include "VornAutomation/ImageResult.hpp"
#include "VornAutomation/Redaction.hpp"
#include "VornAutomation/SavableResult.hpp"
#include "VornAutomation/SaveCopy.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// Where one markup item of an annotated document ended up, in the delivered image's pixels.
struct AnnotatedItem {
    std::string id{};
    std::string kind{};   // arrow, line, rectangle, … fill
    std::string status{}; // drawn, hidden or skipped
    std::optional<PixelRect> bounds = std::nullopt;
    std::optional<std::map<std::string, PixelPoint>> points = std::nullopt;
    std::optional<std::map<std::string, PixelRect>> rects = std::nullopt;
    std::optional<std::int64_t> number = std::nullopt;
    // The bounds on the screen, when the image is a screen capture with known metadata.
    std::optional<ScreenRect> screenBounds = std::nullopt;

    bool operator==(const AnnotatedItem&) const = default;
    nlohmann::ordered_json toJSON() const;
    static AnnotatedItem fromJSON(const JSONReader& in);
};

// One anchor of a markup item that could not be placed.
struct UnresolvedAnchor {
    std::string itemID{};
    std::string field{};
    std::string anchorKind{}; // ocr, ax or point
    std::string searched{};
    std::string reason{};

    bool operator==(const UnresolvedAnchor&) const = default;
    nlohmann::ordered_json toJSON() const;
    static UnresolvedAnchor fromJSON(const JSONReader& in);
};

// The result of "annotate": the annotated image, its editable document package, and where each
// item went.
struct AnnotateResult {
    std::optional<SavedCopy> savedTo = std::nullopt;
    ImageResult image;
    std::string documentPath{};
    // The ids of the items in `unresolved`, each once, in order of first appearance; always
    // written, so a reader can tell "all resolved" from an old reply.
    std::vector<std::string> unresolvedAnchors{};
    std::optional<std::vector<AnnotatedItem>> items = std::nullopt;
    std::optional<std::vector<UnresolvedAnchor>> unresolved = std::nullopt;
    std::optional<std::vector<AnnotationWarning>> warnings = std::nullopt;
    std::optional<std::vector<Redaction>> redactions = std::nullopt;
    std::optional<ContextPacket> context = std::nullopt;
    std::optional<AppliedMarkupTheme> theme = std::nullopt;

    std::optional<std::string> auditOutputPath() const { return image.path; }
    std::optional<std::string> saveCopySourcePath() const { return image.path; }

    bool operator==(const AnnotateResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static AnnotateResult fromJSON(const JSONReader& in);
};

static_assert(AuditableResult<AnnotateResult> && SavableResult<AnnotateResult>);

namespace Methods {
struct Annotate {
    using Params = AnnotateParams;
    using Result = AnnotateResult;
    static constexpr AutomationMethod method = AutomationMethod::annotate;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<AnnotatedItem> = true;
template <>
inline constexpr bool isWireMessage<UnresolvedAnchor> = true;
template <>
inline constexpr bool isWireMessage<AnnotateResult> = true;

} // namespace vorn
