#include "VornAutomation/SaveCopyPolicy.hpp"

#include "Platform/Folders/FileDescriptor.hpp"
#include "VornAutomation/POSIXSocket.hpp"
#include "VornAutomation/PathComponents.hpp"
#include "VornAutomation/SourcePathPolicy.hpp"

#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include "Platform/Folders/UserFolders.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <map>
#include <vector>

namespace vorn {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t copyBufferSize = 1'048'576;
constexpr std::size_t maximumPathBytes = 1023;
constexpr std::size_t maximumNameBytes = 255;

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return out;
}

std::string appended(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Equal, or below: the root "/" holds every path.
bool holds(std::string_view root, std::string_view path) {
    if (path == root) return true;
    if (root == "/") return path.starts_with("/");
    return path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/';
}

// The text after the name's last dot; empty without one.
std::string extensionOf(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::string comparableExtension(std::string_view extension) {
    std::string out = lowered(extension);
    return out == "jpeg" ? "jpg" : out;
}

const std::string& productName() { return ProductIdentity::name(); }

VornError folderChanged(const std::string& shown) {
    return VornError::permissionDenied(
        StringCatalogue::text(strings::saveCopyFolderChanged, {{"folder", shown}}));
}

// Nothing on success, else the system message of the failing call.
std::optional<std::string> copy(int from, int to) {
    std::vector<char> buffer(copyBufferSize);
    for (;;) {
        const ssize_t count = ::read(from, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return POSIXSocket::errnoMessage("read", errno);
        }
        if (count == 0) return std::nullopt;
        for (ssize_t written = 0; written < count;) {
            const ssize_t done =
                ::write(to, buffer.data() + written, static_cast<std::size_t>(count - written));
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) return POSIXSocket::errnoMessage("write", done == 0 ? EIO : errno);
            written += done;
        }
    }
}

// Never replaces anything; file systems without RENAME_NOREPLACE get link-then-unlink, which
// refuses an existing name just as atomically.
int renameNoReplace(int folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
    ::unlinkat(folder, from.c_str(), 0);
    return 0;
}

std::string currentUserName() {
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return std::to_string(::getuid());
}

} // namespace

const std::set<std::string>& saveCopyExtensions(AutomationMethod method) {
    static const std::set<std::string> none;
    static const std::set<std::string> images{"png", "jpg", "jpeg", "heic"};
    static const std::map<AutomationMethod, std::set<std::string>> table{
        {AutomationMethod::capture, images},
        {AutomationMethod::annotate, images},
        {AutomationMethod::redact, images},
        {AutomationMethod::combine, images},
        {AutomationMethod::convert,
         {"png", "jpg", "jpeg", "heic", "heif", "tif", "tiff", "avif", "pdf", "txt", "md"}},
        {AutomationMethod::recordStop, {"mp4", "mov", "gif"}},
        {AutomationMethod::collectionExport, {"zip", "pdf", "html"}},
        {AutomationMethod::articleExport, {"md", "pdf", "html", "png"}},
    };
    const auto found = table.find(method);
    return found == table.end() ? none : found->second;
}

SaveCopyEnvelope SaveCopyEnvelope::fromJSON(const JSONReader& in) {
    return {.saveTo = in.optional<SaveCopyRequest>("saveTo")};
}

std::string SaveCopyPolicy::Destination::path() const {
    return fileName ? appended(folder, *fileName) : folder;
}

SaveCopyPolicy SaveCopyPolicy::standard(const fs::path& capturesDirectory,
                                        const platform::UserFolders& folders,
                                        const platform::Environment& environment,
                                        const std::optional<fs::path>& installPrefix) {
    SaveCopyPolicy policy{.capturesDirectory = capturesDirectory, .homeDirectory = folders.home()};
    for (const char* root : {"/usr", "/bin", "/sbin", "/etc", "/var", "/dev", "/opt", "/boot",
                             "/proc", "/sys", "/run"})
        policy.refusedRoots.emplace_back(root);
    // The user's own application folders play the part of a home Library folder.
    policy.refusedRoots.push_back(folders.dataHome());
    policy.refusedRoots.push_back(folders.configHome());
    policy.refusedRoots.push_back(folders.cacheHome());
    policy.refusedRoots.push_back(ProductIdentity::supportDirectory(folders));
    // A prefix of "/" or the home folder would refuse everything; the broad checks cover those.
    if (installPrefix && !installPrefix->empty() && *installPrefix != "/" &&
        !holds(installPrefix->string(), folders.home().string()))
        policy.refusedRoots.push_back(*installPrefix);

    policy.temporaryRoots.push_back(SourcePathPolicy::processTemporaryDirectory(environment));
    if (policy.temporaryRoots.front() != "/tmp") policy.temporaryRoots.emplace_back("/tmp");
    policy.volumeRoots = {"/media", "/mnt", fs::path("/run/media") / currentUserName()};
    return policy;
}

std::string SaveCopyPolicy::canonicalOrSelf(const fs::path& path) const {
    return SourcePathPolicy::canonicalPath(path.string()).value_or(path.string());
}

std::string SaveCopyPolicy::display(std::string_view path) const {
    const std::string home = canonicalOrSelf(homeDirectory);
    if (path == home) return "~";
    if (home != "/" && path.size() > home.size() && path.starts_with(home) &&
        path[home.size()] == '/')
        return "~/" + std::string(path.substr(home.size() + 1));
    return std::string(path);
}

namespace {

void checkName(const std::string& name, AutomationMethod method) {
    if (name.starts_with(".") || name.find(':') != std::string::npos ||
        name.size() > maximumNameBytes)
        throw VornError::invalidArgument(StringCatalogue::text(strings::saveCopyBadName));
    const auto& allowed = saveCopyExtensions(method);
    const std::string extension = lowered(extensionOf(name));
    if (allowed.contains(extension)) return;
    std::string list;
    for (const auto& each : allowed) list += (list.empty() ? "." : ", .") + each;
    throw VornError::invalidArgument(StringCatalogue::text(
        strings::saveCopyWrongExtension,
        {{"method", rawValue(method)},
         {"extensions", list},
         {"extension", extension.empty() ? StringCatalogue::text(strings::saveCopyNoExtension)
                                         : "." + extension}}));
}

} // namespace

void SaveCopyPolicy::checkFolder(const std::string& folder) const {
    const std::string home = canonicalOrSelf(homeDirectory);
    const std::string shown = display(folder);
    const bool isVolumeRoot =
        std::any_of(volumeRoots.begin(), volumeRoots.end(), [&](const fs::path& root) {
            return lowered(folder) == lowered(canonicalOrSelf(root));
        });
    if (folder == "/" || folder == home || home.starts_with(folder + "/") || isVolumeRoot)
        throw VornError::permissionDenied(
            StringCatalogue::text(strings::saveCopyTooBroad, {{"folder", shown}}));

    std::vector<std::string> holding;
    for (const auto* roots : {&temporaryRoots, &volumeRoots})
        for (const auto& root : *roots)
            if (auto canonical = SourcePathPolicy::canonicalPath(root.string());
                canonical && holds(*canonical, folder))
                holding.push_back(*canonical);

    std::vector<fs::path> refused{capturesDirectory};
    refused.insert(refused.end(), refusedRoots.begin(), refusedRoots.end());
    for (const auto& root : refused) {
        std::error_code error;
        if (!fs::exists(root, error)) continue;
        const std::string real = lowered(canonicalOrSelf(root));
        if (!holds(real, lowered(folder))) continue;
        const bool excused = std::any_of(holding.begin(), holding.end(), [&](const auto& t) {
            return holds(real, lowered(t)) && lowered(t) != real;
        });
        if (!excused)
            throw VornError::permissionDenied(StringCatalogue::text(
                strings::saveCopyRefusedFolder, {{"product", productName()}, {"folder", shown}}));
    }
    for (const auto& piece : pathComponents(folder))
        if (piece.starts_with("."))
            throw VornError::permissionDenied(StringCatalogue::text(
                strings::saveCopyHiddenFolder, {{"product", productName()}, {"folder", shown}}));
}

SaveCopyPolicy::Destination SaveCopyPolicy::resolve(const SaveCopyRequest& request,
                                                    AutomationMethod method) const {
    if (saveCopyExtensions(method).empty())
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::saveCopyNoFile, {{"method", rawValue(method)}}));
    const std::string& path = request.path;
    if (!path.starts_with("/"))
        throw VornError::invalidArgument(StringCatalogue::text(strings::saveCopyNotAbsolute));
    if (path.find('\0') != std::string::npos || path.size() > maximumPathBytes)
        throw VornError::invalidArgument(StringCatalogue::text(strings::saveCopyInvalidPath));
    auto parts = pathComponents(path);
    if (std::find(parts.begin(), parts.end(), "..") != parts.end())
        throw VornError::invalidArgument(StringCatalogue::text(strings::saveCopyDotDot));
    if (parts.empty())
        throw VornError::permissionDenied(StringCatalogue::text(strings::saveCopyTopOfDisk));

    std::optional<std::string> name = parts.back();
    parts.pop_back();
    std::string parent;
    for (const auto& part : parts) parent += "/" + part;
    std::string folder = canonicalOrSelf(parent.empty() ? "/" : parent);
    const std::string full = appended(folder, *name);

    struct stat status {};
    if (::lstat(full.c_str(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            throw VornError::permissionDenied(StringCatalogue::text(strings::saveCopySymlink));
        if (S_ISDIR(status.st_mode) && !VornPackage::isPackagePath(*name)) {
            folder = full;
            name.reset();
        } else if (S_ISREG(status.st_mode)) {
            if (!request.overwrite.value_or(false))
                throw VornError(
                    VornError::Code::conflict,
                    StringCatalogue::text(strings::saveCopyExists, {{"path", display(full)}}));
        } else {
            throw VornError::permissionDenied(
                StringCatalogue::text(strings::saveCopyNotPlainFile, {{"path", display(full)}}));
        }
    }

    Destination destination{
        .folder = folder, .fileName = name, .overwrite = request.overwrite.value_or(false)};
    if (folder == canonicalOrSelf(capturesDirectory)) {
        if (name) checkName(*name, method);
        destination.insideCaptures = true;
        return destination;
    }
    checkFolder(folder);
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::saveCopyMissingFolder, {{"folder", display(folder)}}));
    if (name) checkName(*name, method);
    return destination;
}

std::optional<std::string> SaveCopyPolicy::location(int descriptor) {
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    char buffer[PATH_MAX + 1] = {};
    const ssize_t length = ::readlink(link.c_str(), buffer, PATH_MAX);
    if (length <= 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(length));
}

SavedCopy SaveCopyPolicy::write(const std::string& source, const Destination& destination) const {
    const platform::FileDescriptor input(
        ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (input.get() < 0) throw VornError::io(POSIXSocket::errnoMessage("open(result)", errno));
    struct stat status {};
    if (::fstat(input.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw VornError::invalidArgument(StringCatalogue::text(strings::saveCopyNotSingleFile));
    if (status.st_nlink != 1)
        throw VornError::permissionDenied(StringCatalogue::text(strings::saveCopyOtherLinks));

    // Only a file that really lies in the captures folder is copied, whatever path was passed.
    const auto real = location(input.get());
    const auto captures = SourcePathPolicy::canonicalPath(capturesDirectory.string());
    if (!real || !captures || !holds(*captures, *real))
        throw VornError::permissionDenied(
            StringCatalogue::text(strings::saveCopyOnlyCaptures, {{"product", productName()}}));

    const std::string sourceName = fs::path(*real).filename().string();
    if (destination.fileName) {
        const std::string from = extensionOf(sourceName);
        const std::string to = extensionOf(*destination.fileName);
        if (comparableExtension(from) != comparableExtension(to))
            throw VornError::invalidArgument(StringCatalogue::text(
                strings::saveCopyFormatMismatch, {{"source", from}, {"destination", to}}));
    }
    const std::string finalName = destination.fileName.value_or(sourceName);
    const std::string shownFolder = display(destination.folder);

    const platform::FileDescriptor folder(
        ::open(destination.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) {
        if (errno == ELOOP || errno == ENOTDIR) throw folderChanged(shownFolder);
        throw VornError::io(POSIXSocket::errnoMessage("open(" + shownFolder + ")", errno));
    }
    if (location(folder.get()) != destination.folder) throw folderChanged(shownFolder);
    if (!destination.insideCaptures) checkFolder(destination.folder);

    // The temporary name is cut to fit, so a long final name still gets a temporary beside it.
    const std::string temporary = AtomicFileWriter::temporaryName(finalName);
    const int output = ::openat(folder.get(), temporary.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (output < 0)
        throw VornError::io(POSIXSocket::errnoMessage("create a file in " + shownFolder, errno));
    auto discard = [&] { ::unlinkat(folder.get(), temporary.c_str(), 0); };

    auto failure = copy(input.get(), output);
    if (::close(output) != 0 && !failure) failure = POSIXSocket::errnoMessage("close", errno);
    if (failure) {
        discard();
        throw VornError::io(
            StringCatalogue::text(strings::saveCopyFailed, {{"message", *failure}}));
    }

    const std::string shownTarget = display(appended(destination.folder, finalName));
    std::optional<bool> overwritten;
    struct stat existing {};
    const bool exists =
        ::fstatat(folder.get(), finalName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (destination.overwrite && exists) {
        if (!S_ISREG(existing.st_mode)) {
            discard();
            throw VornError::permissionDenied(
                StringCatalogue::text(strings::saveCopyNotReplaced, {{"path", shownTarget}}));
        }
        if (::renameat(folder.get(), temporary.c_str(), folder.get(), finalName.c_str()) != 0) {
            const int error = errno;
            discard();
            throw VornError::io(POSIXSocket::errnoMessage("rename", error));
        }
        overwritten = true;
    } else if (const int error = renameNoReplace(folder.get(), temporary, finalName)) {
        discard();
        if (error == EEXIST)
            throw VornError(
                VornError::Code::conflict,
                StringCatalogue::text(strings::saveCopyExists, {{"path", shownTarget}}));
        throw VornError::io(POSIXSocket::errnoMessage("rename", error));
    }
    return SavedCopy{.path = appended(destination.folder, finalName),
                     .folder = destination.folder,
                     .overwritten = overwritten};
}

} // namespace vorn
