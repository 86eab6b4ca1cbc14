#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/CombineSource.hpp"
#include "VornAutomation/SavableResult.hpp"
#include "VornAutomation/SaveCopy.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Image/ConversionFormat.hpp"
#include "VornCore/Image/ConversionRequest.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// The params of "convert". Messages name the options as agents type them through the command
// line and MCP (max_width, output_path).
struct ConvertParams {
    static constexpr std::size_t maxSources = 24;

    std::optional<SaveCopyRequest> saveTo = std::nullopt;
    std::vector<CombineSource> sources{};
    ConversionFormat format = ConversionFormat::png;
    std::optional<std::string> scale = std::nullopt; // "actual" or "1x"
    std::optional<std::int64_t> maxWidth = std::nullopt;
    std::optional<std::int64_t> maxBytes = std::nullopt;
    std::optional<double> quality = std::nullopt;
    std::optional<bool> searchable = std::nullopt;
    std::optional<bool> combine = std::nullopt;

    // Throws invalid_argument for the first fault. Looks at the file system only to tell
    // whether a saveTo path with a foreign extension is an existing folder.
    void validate() const;
    // What the converter runs for each file; a width cap wins over the scale.
    ConversionRequest request() const;
    bool combines() const { return combine == true; }

    bool operator==(const ConvertParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ConvertParams fromJSON(const JSONReader& in);
};

struct ConvertedFile {
    std::string path;
    ConversionFormat format = ConversionFormat::png;
    std::string mimeType{}; // kept as read; set from the format by `making`
    std::int64_t byteCount = 0;
    std::optional<PixelSize> pixelSize = std::nullopt;
    std::int64_t pageCount = 1;
    std::optional<double> quality = std::nullopt;
    std::optional<bool> searchable = std::nullopt; // PDF only
    std::optional<bool> overBudget = std::nullopt; // only when a byte budget was asked for
    std::vector<std::string> warnings{};
    std::vector<std::int64_t> sources{};

    // A file record whose MIME type follows from its format.
    static ConvertedFile making(ConvertedFile file);

    bool operator==(const ConvertedFile&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ConvertedFile fromJSON(const JSONReader& in);
};

struct ConvertResult {
    std::optional<SavedCopy> savedTo = std::nullopt;
    std::vector<ConvertedFile> files{};

    std::optional<std::string> auditOutputPath() const;
    // A copy is saved only of a single written file.
    std::optional<std::string> saveCopySourcePath() const;
    std::optional<std::string> saveCopySkippedReason() const;

    bool operator==(const ConvertResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ConvertResult fromJSON(const JSONReader& in);
};

static_assert(AuditableResult<ConvertResult> && SavableResult<ConvertResult>);

namespace Methods {
struct Convert {
    using Params = ConvertParams;
    using Result = ConvertResult;
    static constexpr AutomationMethod method = AutomationMethod::convert;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<ConvertParams> = true;
template <>
inline constexpr bool isWireMessage<ConvertedFile> = true;
template <>
inline constexpr bool isWireMessage<ConvertResult> = true;

} // namespace vorn
