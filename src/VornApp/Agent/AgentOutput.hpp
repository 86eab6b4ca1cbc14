#pragma once

#include "VornAutomation/Redaction.hpp"

#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"
#include "VornVision/Sensitive/SensitiveKind.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

class JSONReader;

// The record of one image result handed to an agent, kept for a day: who received it, what it
// is, where its picture came from, whether and how it was redacted, what it was made from and
// whether it has been saved into the Library. Later requests trust these records, not what an
// agent claims. A plain value; UUIDs are held in their canonical upper-case text.
struct AgentOutput {
    enum class Kind { capture, scrolling, redact, annotate, libraryRendition };

    struct Screen {
        bool operator==(const Screen&) const = default;
    };
    struct LibraryItem {
        std::string itemID;
        bool operator==(const LibraryItem&) const = default;
    };
    struct File {
        bool operator==(const File&) const = default;
    };
    using Lineage = std::variant<Screen, LibraryItem, File>;

    // How the result was redacted, to repeat it on a full-resolution copy.
    struct RedactionRecipe {
        PixelSize pixelSize;            // of the image the rectangles refer to
        std::vector<PixelRect> rects{}; // in that image's pixels, top-left origin
        RedactionStyle style = RedactionStyle::fill;
        std::optional<std::vector<SensitiveKind>> detectorKinds = std::nullopt;
        std::optional<std::vector<std::string>> neverRedact = std::nullopt;

        bool operator==(const RedactionRecipe&) const = default;
    };

    std::string id;        // the result's id in the agent captures folder
    std::string clientKey; // consent key of the client that received it
    Kind kind = Kind::capture;
    Lineage lineage = Screen{};
    std::optional<CaptureMetadata> metadata = std::nullopt;
    bool redacted = false;
    Date createdAt{};
    std::optional<std::string> promotedItemID = std::nullopt;
    std::optional<std::string> digest = std::nullopt;
    std::optional<std::string> sourceID = std::nullopt;
    std::optional<RedactionRecipe> redaction = std::nullopt;
    std::optional<std::int64_t> sourceRevision = std::nullopt;

    bool operator==(const AgentOutput&) const = default;

    // Optional fields are left out when absent; dates are seconds since 2001.
    nlohmann::ordered_json toJSON() const;
    // Strict: a missing required key, a wrong type, an unknown kind, style or detector kind,
    // or a lineage without exactly one key throws.
    static AgentOutput fromJSON(const JSONReader& in);
};

std::string_view rawValue(AgentOutput::Kind kind);

// The canonical upper-case form of a UUID given in either case; nothing for any other text.
std::optional<std::string> canonicalUUID(std::string_view text);

// The file "agent-outputs.json" that keeps the records across launches: {"version": 1,
// "records": [...]}, private, at most 8 MiB. Read and written only by the output registry.
namespace AgentOutputRecordsFile {

inline constexpr std::string_view fileName = "agent-outputs.json";
inline constexpr std::uintmax_t maximumBytes = 8'388'608;

// Compact JSON, records oldest first, written 0600 through the atomic writer (creating
// missing folders 0700). Throws VornError when it cannot.
void write(const std::filesystem::path& file, std::vector<AgentOutput> records);

// What a load found.
enum class ReadOutcome { read, missing, notPrivate, unreadable, undecodable };

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::missing;
    std::vector<AgentOutput> records{}; // in file order, unfiltered
};

// Never throws. A file that is not private (not a regular file, someone else's, writable by
// group or others, over 8 MiB) and one that does not decode are deleted; one that cannot be
// opened or read is left alone.
ReadResult read(const std::filesystem::path& file);

} // namespace AgentOutputRecordsFile

} // namespace vorn

template <>
struct std::hash<vorn::AgentOutput> {
    std::size_t operator()(const vorn::AgentOutput& output) const noexcept;
};
