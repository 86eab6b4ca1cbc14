#pragma once

#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

class JSONReader;

// One finding of a document's validation: how grave it is, a stable machine-readable code, the
// item it concerns, the JSON path of the offending value ("items[3].style.size") and one
// sentence for a person or an AI client. A plain value.
struct ValidationProblem {
    // error: the document cannot be drawn as written; warning: it is drawn, but clamped, ignored
    // or likely to surprise.
    enum class Severity { error, warning };
    static constexpr RawValueTable<Severity, 2> severityRawValues{{
        {Severity::error, "error"},
        {Severity::warning, "warning"},
    }};

    enum class Code {
        invalidCanvas,
        emptyID,
        duplicateID,
        emptyText,
        unknownPreset,
        outOfBounds,
        invalidGeometry,
        invalidValue,
        invalidAnchor,
        invalidAssetPath,
        missingAsset,
    };
    static constexpr RawValueTable<Code, 11> codeRawValues{{
        {Code::invalidCanvas, "invalid_canvas"},
        {Code::emptyID, "empty_id"},
        {Code::duplicateID, "duplicate_id"},
        {Code::emptyText, "empty_text"},
        {Code::unknownPreset, "unknown_preset"},
        {Code::outOfBounds, "out_of_bounds"},
        {Code::invalidGeometry, "invalid_geometry"},
        {Code::invalidValue, "invalid_value"},
        {Code::invalidAnchor, "invalid_anchor"},
        {Code::invalidAssetPath, "invalid_asset_path"},
        {Code::missingAsset, "missing_asset"},
    }};

    Severity severity = Severity::error;
    Code code = Code::invalidValue;
    // The item being checked; absent for canvas, cut-out and crop findings and for an item whose
    // identifier is the empty text.
    std::optional<std::string> itemID{};
    std::string path;
    std::string message; // one sentence without a final full stop

    ValidationProblem(Severity problemSeverity, Code problemCode, std::string problemPath,
                      std::optional<std::string> problemItemID, std::string problemMessage)
        : severity(problemSeverity), code(problemCode), itemID(std::move(problemItemID)),
          path(std::move(problemPath)), message(std::move(problemMessage)) {}

    // "error duplicate_id at items[2].id: id 'title' is already used by items[0]"
    std::string description() const;

    bool operator==(const ValidationProblem&) const = default;

    // "severity", "code", "itemID" (only when present), "path", "message".
    nlohmann::ordered_json toJSON() const;
    // Unknown keys are ignored; an unknown severity or code fails.
    static ValidationProblem fromJSON(const JSONReader& in);
};

std::string_view rawValue(ValidationProblem::Severity severity);
std::string_view rawValue(ValidationProblem::Code code);

// True when at least one problem is an error; warnings alone never refuse a document.
bool hasErrors(const std::vector<ValidationProblem>& problems);

} // namespace vorn

template <>
struct std::hash<vorn::ValidationProblem> {
    std::size_t operator()(const vorn::ValidationProblem& problem) const noexcept;
};
