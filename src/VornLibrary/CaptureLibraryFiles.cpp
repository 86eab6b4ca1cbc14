#include "VornLibrary/CaptureLibrary.hpp"

#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornDocument/Document/VornPackage.hpp"

#include <fmt/format.h>
#include <spdlog/logger.h>

#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <system_error>

namespace vorn {

namespace fs = std::filesystem;

namespace {

bool existsAt(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

void touch(const fs::path& path) {
    std::error_code ignored;
    fs::last_write_time(path, fs::file_time_type::clock::now(), ignored);
}

void copyItem(const fs::path& source, const fs::path& destination) {
    fs::copy(source, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

const fs::path& sourceOf(const LibraryImport::Content& content) {
    if (const auto* copy = std::get_if<LibraryImport::Copy>(&content)) return copy->source;
    return std::get<LibraryImport::Move>(content).source;
}

} // namespace

std::string CaptureLibrary::sanitizedExtension(std::string_view wanted, LibraryItemKind kind) {
    std::string lower;
    bool usable = !wanted.empty() && wanted.size() <= 8;
    for (const char c : wanted) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || std::isalnum(byte) == 0) usable = false;
        lower += static_cast<char>(std::tolower(byte));
    }
    if (usable) return lower;
    switch (kind) {
    case LibraryItemKind::screenshot:
        return "png";
    case LibraryItemKind::recording:
        return "mp4";
    case LibraryItemKind::gif:
        return "gif";
    case LibraryItemKind::document:
        return std::string(VornPackage::pathExtension);
    }
    return "png";
}

std::string CaptureLibrary::itemRelativePath(std::string_view stem, std::string_view fileExtension,
                                             Date createdAt) {
    int year = 1970;
    int month = 1;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(createdAt);
    std::tm local{};
    if (::localtime_r(&seconds, &local) != nullptr) {
        year = local.tm_year + 1900;
        month = local.tm_mon + 1;
    }
    return fmt::format("Items/{:04d}/{:02d}/{}.{}", year, month, stem, fileExtension);
}

void CaptureLibrary::storeContent(const LibraryImport::Content& content,
                                  const fs::path& destination) {
    // A file that was there before is someone else's: a failure must not take it away.
    const bool occupied = existsAt(destination);
    try {
        if (occupied)
            throw fs::filesystem_error("Cannot store a file", destination,
                                       std::make_error_code(std::errc::file_exists));
        if (const auto* data = std::get_if<LibraryImport::Data>(&content)) {
            AtomicFileWriter::write(std::as_bytes(std::span(data->bytes)), destination,
                                    {.permissions = 0600,
                                     .overwrite = false,
                                     .createParentDirectories = true,
                                     .directoryPermissions = 0755,
                                     .sync = true});
            return;
        }
        const auto& source = sourceOf(content);
        if (!existsAt(source))
            throw VornError::invalidArgument(
                StringCatalogue::text(strings::libraryNoSuchFile, {{"path", source.string()}}));
        if (std::holds_alternative<LibraryImport::Copy>(content)) {
            copyItem(source, destination);
            touch(destination);
            return;
        }
        std::error_code moveError;
        fs::rename(source, destination, moveError);
        if (!moveError) return;
        // Another file system: copy, then let go of the source.
        copyItem(source, destination);
        removeQuietly(source);
    } catch (...) {
        const auto failure = std::current_exception();
        if (!occupied) removeQuietly(destination);
        std::rethrow_exception(wrap(failure, StringCatalogue::text(strings::libraryStoreFailed)));
    }
}

std::optional<std::string>
CaptureLibrary::writeThumbnail(const std::optional<platform::Image>& image,
                               std::string_view stem) const {
    if (!image || !m_thumbnails) return std::nullopt;
    try {
        const auto thumbnail = m_thumbnails(*image);
        const std::string extension = thumbnail.format == ImageFormat::png ? "png" : "jpg";
        const auto relative =
            std::string(thumbnailsFolder) + "/" + std::string(stem) + "." + extension;
        AtomicFileWriter::write(std::as_bytes(std::span(thumbnail.data)), url(relative),
                                {.permissions = 0600,
                                 .overwrite = true,
                                 .createParentDirectories = true,
                                 .directoryPermissions = 0755,
                                 .sync = true});
        return relative;
    } catch (const std::exception& error) {
        m_logger->error("Thumbnail failed for a library item: {}",
                        VornError::wrapping(error).code().rawValue());
        return std::nullopt;
    }
}

std::int64_t CaptureLibrary::diskSize(const fs::path& path) {
    std::error_code error;
    const auto status = fs::symlink_status(path, error);
    if (error || !fs::exists(status)) return 0;
    if (!fs::is_directory(status)) {
        const auto size = fs::file_size(path, error);
        return error ? 0 : static_cast<std::int64_t>(size);
    }
    std::int64_t total = 0;
    fs::recursive_directory_iterator walk(path, error), end;
    if (error) return 0;
    for (; walk != end; walk.increment(error)) {
        if (error) break;
        std::error_code entryError;
        if (!walk->is_regular_file(entryError) || entryError) continue;
        const auto size = walk->file_size(entryError);
        if (!entryError) total += static_cast<std::int64_t>(size);
    }
    return total;
}

void CaptureLibrary::restoreAfterFailedWrite(const LibraryImport::Content& content,
                                             const fs::path& storedAt) const {
    if (!std::holds_alternative<LibraryImport::Move>(content)) {
        removeQuietly(storedAt);
        return;
    }
    const auto& source = sourceOf(content);
    std::error_code error;
    fs::rename(storedAt, source, error);
    if (!error || !existsAt(storedAt)) return;
    const auto recovered = m_directory / recoveredFolder;
    std::error_code ignored;
    if (!fs::is_directory(recovered, ignored) && ::mkdir(recovered.c_str(), 0700) != 0)
        fs::create_directories(recovered, ignored);
    fs::rename(storedAt, recovered / storedAt.filename(), ignored);
    m_logger->error(
        "A moved file could not be returned after a failed library add; it is in Recovered/");
}

} // namespace vorn
