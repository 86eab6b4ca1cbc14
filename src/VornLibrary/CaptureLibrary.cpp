#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/Folders/FileCalls.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/SQL/SQLConnection.hpp"
#include "Platform/SQL/SQLError.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornLibrary/LibrarySchema.hpp"
#include "VornLibrary/LibraryTokenizer.hpp"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <system_error>

namespace vorn {

namespace fs = std::filesystem;

namespace {

// Creates the folder and its missing parents, owner-only whatever the umask.
void createFolders(const fs::path& folder) {
    if (const int error = platform::FileCalls::createDirectories(folder.string(), 0700))
        throw fs::filesystem_error("Cannot create a folder", folder,
                                   std::error_code(error, std::generic_category()));
}

fs::path standardised(const fs::path& directory) {
    auto path = fs::absolute(directory).lexically_normal();
    if (!path.has_filename() && path.has_parent_path() && path != path.root_path())
        path = path.parent_path();
    return path;
}

} // namespace

LibraryThumbnailMaker libraryThumbnails() {
    return [](const platform::Image& image) {
        return LibraryThumbnailer::thumbnail(image, LibraryThumbnailer::defaultMaxDimension);
    };
}

CaptureLibrary::CaptureLibrary(const fs::path& directory, asio::any_io_executor executor,
                               LibraryThumbnailMaker thumbnails)
    : m_executor(std::move(executor)), m_thumbnails(std::move(thumbnails)),
      m_logger(VornLog::logger("VornLibrary")) {
    try {
        m_directory = standardised(directory);
        createFolders(m_directory);
        const auto prepare = [](platform::SQLConnection& db) { LibraryTokenizer::registerOn(db); };
        const auto file = m_directory / databaseFileName;
        {
            // The steps run on a connection of their own before the pool opens, so that opening
            // stays synchronous and no reader ever sees a half-built schema.
            platform::SQLConnection db(file, {.label = "VornLibrary.migrator",
                                              .foreignKeys = true,
                                              .busyTimeout = std::chrono::seconds(10),
                                              .create = true,
                                              .writeAhead = true,
                                              .queryOnly = false,
                                              .prepare = prepare});
            LibrarySchema::migrator().migrate(db);
        }
        m_pool = std::make_unique<platform::SQLPool>(
            file,
            platform::SQLConfiguration{.label = "VornLibrary",
                                       .foreignKeys = true,
                                       .busyTimeout = std::chrono::seconds(10),
                                       .maximumReaderCount = 4,
                                       .prepareConnection = prepare},
            m_executor);
    } catch (...) {
        std::rethrow_exception(
            wrap(std::current_exception(), StringCatalogue::text(strings::libraryOpenFailed,
                                                                 {{"path", directory.string()}})));
    }
}

CaptureLibrary::~CaptureLibrary() = default;

fs::path CaptureLibrary::defaultDirectory(const platform::UserFolders& folders) {
    return ProductIdentity::supportDirectory(folders) / "Library";
}

fs::path CaptureLibrary::url(std::string_view relativePath) const {
    return m_directory / fs::path(relativePath);
}

std::exception_ptr CaptureLibrary::wrap(std::exception_ptr error, std::string_view context) {
    const std::string prefix(context);
    try {
        std::rethrow_exception(std::move(error));
    } catch (const VornError&) {
        return std::current_exception();
    } catch (const platform::CancellationError&) {
        return std::current_exception();
    } catch (const platform::SQLError& sql) {
        return std::make_exception_ptr(
            VornError(VornError::Code::ioError,
                      prefix + ": SQLite error " + std::to_string(sql.primaryCode())));
    } catch (const std::system_error& system) {
        return std::make_exception_ptr(
            VornError(VornError::Code::ioError, prefix + ": " + system.code().message()));
    } catch (const std::exception& other) {
        return std::make_exception_ptr(VornError::io(prefix, &other));
    } catch (...) {
        return std::make_exception_ptr(VornError(VornError::Code::ioError, prefix));
    }
}

const std::string& CaptureLibrary::readFailed() {
    return StringCatalogue::text(strings::libraryReadFailed);
}

const std::string& CaptureLibrary::writeFailed() {
    return StringCatalogue::text(strings::libraryWriteFailed);
}

std::string CaptureLibrary::checkedID(std::string_view id) {
    auto canonical = DocumentMetadata::normalizedUUID(id);
    if (!canonical)
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::libraryInvalidItemID, {{"id", id}}));
    return std::move(*canonical);
}

void CaptureLibrary::createPrivateFolders(const fs::path& folder) { createFolders(folder); }

std::string CaptureLibrary::lowerCasedID(std::string id) {
    for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return id;
}

bool CaptureLibrary::reserve(const std::vector<std::string>& paths) {
    std::lock_guard lock(m_inFlightMutex);
    for (const auto& path : paths)
        if (m_inFlight.contains(path)) return false;
    m_inFlight.insert(paths.begin(), paths.end());
    return true;
}

void CaptureLibrary::release(const std::vector<std::string>& paths) {
    std::lock_guard lock(m_inFlightMutex);
    for (const auto& path : paths) m_inFlight.erase(path);
}

std::set<std::string> CaptureLibrary::inFlightPaths() const {
    std::lock_guard lock(m_inFlightMutex);
    return m_inFlight;
}

} // namespace vorn
