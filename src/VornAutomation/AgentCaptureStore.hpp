#pragma once

#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Image/ImageFormat.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

namespace platform {
class UserFolders;
}

struct ImageResult;

// The folder of files the app and the command-line tool write for agents, named by capture ids
// that later requests pass back: result names, private writes, ids, the two hidden sidecars of
// an id and the pruning of old entries.
//
// A plain value holding only the folder: copy it and use it from any thread. Every operation is
// a blocking file-system call. There is no lock: names differ by time stamp and a random tag and
// every write is a private temporary file renamed into place, so both programs may write at
// once. Failures are VornError values without a reason.
class AgentCaptureStore {
public:
    static constexpr std::size_t maximumIDLength = 128;
    static constexpr std::size_t maximumPrefixLength = 64;
    static constexpr std::size_t maximumExtensionLength = 16;
    static constexpr double defaultRetentionSeconds = 86'400;
    static constexpr std::string_view folderName = "agent-captures";

    // Stores the folder and does nothing else: the first write creates it.
    explicit AgentCaptureStore(std::filesystem::path directory)
        : m_directory(std::move(directory)) {}

    const std::filesystem::path& directory() const { return m_directory; }
    // <support folder>/agent-captures of the running build.
    static std::filesystem::path defaultDirectory(const platform::UserFolders& folders);

    // 1 to 128 characters, each an ASCII letter, a digit, '-' or '_', so an id can never name
    // another folder or a hidden file. Throws invalid_argument otherwise.
    static void validateID(std::string_view id);
    // The last path component without its extension.
    static std::string id(const std::filesystem::path& url);

    // A fresh path in the folder: prefix-yyyyMMdd-HHmmss-tag.extension, the time stamp in the
    // process's time zone as it was first used. Prepares the folder (0700) but creates nothing
    // at the path. Throws invalid_argument for a prefix or extension outside the name alphabet
    // or too long; the folder's own error passes through unchanged.
    std::filesystem::path makeFileURL(std::string_view prefix, std::string_view fileExtension,
                                      Date now) const;

    // Writes encoded image bytes under a name stamped with the metadata's capture time and
    // returns the result that describes them, with the bytes in Base64 when `inlineBytes`.
    ImageResult store(std::span<const std::uint8_t> bytes, ImageFormat format,
                      const PixelSize& pixelSize, const CaptureMetadata& metadata, bool inlineBytes,
                      std::string_view prefix) const;

    // A private (0600) atomic write of an entry directly inside the folder. Throws
    // permission_denied for any other place and io_error when preparing or writing fails.
    void write(std::span<const std::uint8_t> bytes, const std::filesystem::path& url) const;
    void write(std::string_view bytes, const std::filesystem::path& url) const;

    // Whether the path names an entry directly inside the folder (not in a subfolder), also when
    // the parent is reached through a symbolic link.
    bool contains(const std::filesystem::path& url) const;

    // The result file or document package of an id; a package wins over an image of the same
    // id, otherwise the name that sorts first. Throws invalid_argument for a malformed id or
    // one that names nothing (never issued, or pruned).
    std::filesystem::path url(std::string_view id) const;

    // The hidden sidecars of an id: the capture metadata (compact JSON, dates in seconds since
    // 2001) and the recognised text as its writer's bytes. Writing and removing report nothing;
    // reading gives nothing for an invalid id or a missing, unreadable or undecodable file.
    void writeMetadata(const CaptureMetadata& metadata, std::string_view id) const;
    std::optional<CaptureMetadata> metadata(std::string_view id) const;
    void writeOCR(std::span<const std::uint8_t> bytes, std::string_view id) const;
    std::optional<std::string> ocrData(std::string_view id) const;
    void removeOCR(std::string_view id) const;

    // Deletes entries modified more than `olderThanSeconds` before `now`: regular files, document
    // packages and ".export" folders, hidden ones included; never a symbolic link or another
    // folder. Returns how many were deleted; a failed listing or deletion is passed over.
    int prune(double olderThanSeconds, Date now) const;

    bool operator==(const AgentCaptureStore&) const = default;

private:
    std::filesystem::path metadataURL(std::string_view id) const;
    std::filesystem::path ocrURL(std::string_view id) const;

    std::filesystem::path m_directory;
};

} // namespace vorn
