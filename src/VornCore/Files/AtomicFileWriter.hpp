#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

// Writes whole files so that no reader ever sees one half written: the bytes go into a fresh
// temporary file beside the target, which is then renamed onto the target in one step.
// Holds no state; any thread may write, and concurrent writes of one target never share a
// temporary file (with overwrite on, the last rename wins).
class AtomicFileWriter {
public:
    // Every field must be given: a file's permissions and replace rule are never implied.
    struct Options {
        std::uint16_t permissions;          // set exactly, whatever the process umask
        bool overwrite;                     // off: the write fails when the target exists
        bool createParentDirectories;       // create the target's folder and any above it
        std::uint16_t directoryPermissions; // for the folders this write creates
        bool sync;                          // force the data, then the folder entry, to disk

        bool operator==(const Options&) const = default;

        // 0600 files in 0700 folders, replaced, created as needed, flushed to disk: the app's
        // private stores.
        static const Options privateFile;
    };

    // Throws VornError: invalid_argument when the path names no file, io_error otherwise.
    // After a failure the target is untouched and no temporary file is left, except when
    // only flushing the folder failed: the new file is then already in place.
    static void write(std::span<const std::byte> data, const std::filesystem::path& target,
                      const Options& options);
    static void write(std::string_view data, const std::filesystem::path& target,
                      const Options& options);

    // The temporary's name for a target file name: ".", the name's first characters up to
    // 213 bytes, ".", a random upper-case UUID and ".tmp", so it never passes 255 bytes.
    static std::string temporaryName(std::string_view fileName);
    // What such a name keeps of the file name: its first whole characters within 213 bytes, so
    // that the name, a UUID and six more bytes fit the 255-byte limit of a file name.
    static std::string temporaryStem(std::string_view fileName);
};

inline constexpr AtomicFileWriter::Options AtomicFileWriter::Options::privateFile{
    .permissions = 0600,
    .overwrite = true,
    .createParentDirectories = true,
    .directoryPermissions = 0700,
    .sync = true,
};

} // namespace vorn

template <>
struct std::hash<vorn::AtomicFileWriter::Options> {
    std::size_t operator()(const vorn::AtomicFileWriter::Options& options) const noexcept {
        // Every field has its own bits, so equal hashes mean equal options.
        return (std::size_t{options.permissions} << 19) |
               (std::size_t{options.directoryPermissions} << 3) |
               (std::size_t{options.overwrite} << 2) |
               (std::size_t{options.createParentDirectories} << 1) | std::size_t{options.sync};
    }
};
