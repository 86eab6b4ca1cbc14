#include "VornAutomation/AgentCaptureStore.hpp"

#include "VornAutomation/ImageResult.hpp"
#include "VornAutomation/PrivateFiles.hpp"
#include "VornAutomation/SourcePathPolicy.hpp"

#include "VornCore/Base64.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Document/VornPackage.hpp"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

namespace vorn {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view metadataSuffix = ".metadata.json";
constexpr std::string_view ocrSuffix = ".ocr.json";

// Locale-free on purpose: isalnum would admit letters of the C library's current locale.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

bool isName(std::string_view text, std::size_t maximumLength) {
    return !text.empty() && text.size() <= maximumLength &&
           std::all_of(text.begin(), text.end(), isNameCharacter);
}

bool isValidID(std::string_view id) { return isName(id, AgentCaptureStore::maximumIDLength); }

// The zone is read once per process, so names keep one zone even if TZ changes later.
void settleTimeZoneOnce() {
    static std::once_flag once;
    std::call_once(once, [] { ::tzset(); });
}

std::string timeStamp(Date date) {
    settleTimeZoneOnce();
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(date));
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    // strftime with only numeric fields gives ASCII digits whatever the locale.
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string(text, length);
}

// The first 8 hexadecimal digits of a fresh random UUID, lower-cased: 32 random bits.
std::string randomTag() {
    std::string tag = SecureRandom::uuid().substr(0, 8);
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tag;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string standardised(const fs::path& path) {
    return withoutTrailingSlashes(path.lexically_normal().string());
}

std::string canonicalOrStandardised(const fs::path& path) {
    if (auto canonical = SourcePathPolicy::canonicalPath(path.string())) return *canonical;
    return standardised(path);
}

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

} // namespace

fs::path AgentCaptureStore::defaultDirectory(const platform::UserFolders& folders) {
    return ProductIdentity::supportDirectory(folders) / folderName;
}

void AgentCaptureStore::validateID(std::string_view id) {
    if (!isValidID(id))
        throw VornError::invalidArgument(StringCatalogue::text(strings::agentCaptureIDInvalid));
}

std::string AgentCaptureStore::id(const fs::path& url) {
    return fs::path(withoutTrailingSlashes(url.string())).stem().string();
}

fs::path AgentCaptureStore::makeFileURL(std::string_view prefix, std::string_view fileExtension,
                                        Date now) const {
    if (!isName(prefix, maximumPrefixLength) || !isName(fileExtension, maximumExtensionLength))
        throw VornError::invalidArgument(StringCatalogue::text(strings::agentCaptureNameInvalid));
    PrivateFiles::prepareDirectory(m_directory);
    std::string name(prefix);
    name += '-';
    name += timeStamp(now);
    name += '-';
    name += randomTag();
    name += '.';
    name += fileExtension;
    return m_directory / name;
}

ImageResult AgentCaptureStore::store(std::span<const std::uint8_t> bytes, ImageFormat format,
                                     const PixelSize& pixelSize, const CaptureMetadata& metadata,
                                     bool inlineBytes, std::string_view prefix) const {
    // The name carries the capture time, not the time of writing.
    const fs::path url = makeFileURL(prefix, fileExtension(format), metadata.capturedAt);
    write(bytes, url);
    ImageResult result{.path = url.string(),
                       .mimeType = std::string(mimeType(format)),
                       .pixelSize = pixelSize,
                       .metadata = metadata};
    if (inlineBytes) result.base64 = Base64::encode(bytes);
    result.id = id(url);
    return result;
}

void AgentCaptureStore::write(std::span<const std::uint8_t> bytes, const fs::path& url) const {
    write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), url);
}

void AgentCaptureStore::write(std::string_view bytes, const fs::path& url) const {
    if (!contains(url))
        throw VornError::permissionDenied(StringCatalogue::text(strings::agentCaptureOutsideFolder,
                                                                {{"path", m_directory.string()}}));
    try {
        PrivateFiles::prepareDirectory(m_directory);
        PrivateFiles::writeAtomically(bytes, url);
    } catch (const std::exception& error) {
        throw VornError::io(
            StringCatalogue::text(strings::agentCaptureWriteFailed, {{"message", error.what()}}));
    }
}

bool AgentCaptureStore::contains(const fs::path& url) const {
    const std::string text = url.string();
    if (text.empty() || text.back() == '/') return false;
    const std::string name = url.filename().string();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return false;
    const fs::path parent = url.parent_path();
    if (standardised(parent) == standardised(m_directory)) return true;
    return canonicalOrStandardised(parent) == canonicalOrStandardised(m_directory);
}

fs::path AgentCaptureStore::url(std::string_view id) const {
    validateID(id);
    std::vector<std::string> kept;
    std::error_code error;
    for (fs::directory_iterator entries(m_directory, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        if (fs::path(name).stem().string() == id) kept.push_back(name);
    }
    if (kept.empty())
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::agentCaptureIDUnknown, {{"id", id}}));
    // An annotated result is an image and a package under one id: the package is the result.
    const auto package = std::find_if(kept.begin(), kept.end(), [](const std::string& name) {
        return VornPackage::isPackagePath(name);
    });
    if (package != kept.end()) return m_directory / *package;
    return m_directory / *std::min_element(kept.begin(), kept.end());
}

fs::path AgentCaptureStore::metadataURL(std::string_view id) const {
    return m_directory / ("." + std::string(id) + std::string(metadataSuffix));
}

fs::path AgentCaptureStore::ocrURL(std::string_view id) const {
    return m_directory / ("." + std::string(id) + std::string(ocrSuffix));
}

void AgentCaptureStore::writeMetadata(const CaptureMetadata& metadata, std::string_view id) const {
    if (!isValidID(id)) return;
    try {
        const auto json = metadata.toJSON({.dates = DateCoding::secondsSinceReferenceDate});
        write(json.dump(), metadataURL(id));
    } catch (const std::exception&) {
        // A sidecar is a convenience: without it the result still stands on its own.
    }
}

std::optional<CaptureMetadata> AgentCaptureStore::metadata(std::string_view id) const {
    if (!isValidID(id)) return std::nullopt;
    const auto bytes = readFile(metadataURL(id));
    if (!bytes) return std::nullopt;
    const auto json = parseJSONTextIfValid(*bytes);
    if (!json) return std::nullopt;
    try {
        return decodeJSON<CaptureMetadata>(*json, {.dates = DateCoding::secondsSinceReferenceDate});
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void AgentCaptureStore::writeOCR(std::span<const std::uint8_t> bytes, std::string_view id) const {
    if (!isValidID(id)) return;
    try {
        write(bytes, ocrURL(id));
    } catch (const std::exception&) {
        // As with the metadata: a result without its text sidecar is still whole.
    }
}

std::optional<std::string> AgentCaptureStore::ocrData(std::string_view id) const {
    if (!isValidID(id)) return std::nullopt;
    return readFile(ocrURL(id));
}

void AgentCaptureStore::removeOCR(std::string_view id) const {
    if (!isValidID(id)) return;
    std::error_code ignored;
    fs::remove(ocrURL(id), ignored);
}

int AgentCaptureStore::prune(double olderThanSeconds, Date now) const {
    std::error_code error;
    fs::directory_iterator entries(m_directory, error);
    if (error) return 0;
    int removed = 0;
    for (fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        const fs::path path = entries->path();
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) continue;
        if (S_ISLNK(status.st_mode)) continue;
        const bool isFile = S_ISREG(status.st_mode);
        const bool isFolder = S_ISDIR(status.st_mode);
        if (!isFile && !isFolder) continue;
        if (isFolder && !VornPackage::isPackagePath(path) && path.extension() != ".export")
            continue;
        const Date modified = std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec) +
                              std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                  std::chrono::nanoseconds(status.st_mtim.tv_nsec));
        const double age = std::chrono::duration<double>(now - modified).count();
        if (!(age > olderThanSeconds)) continue;
        std::error_code removeError;
        const bool gone =
            isFolder ? fs::remove_all(path, removeError) > 0 : fs::remove(path, removeError);
        if (gone && !removeError) ++removed;
    }
    return removed;
}

} // namespace vorn
