#include "VornAutomation/SourcePathPolicy.hpp"

#include "Platform/Folders/FileDescriptor.hpp"
#include "VornAutomation/POSIXSocket.hpp"
#include "VornAutomation/PathComponents.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include "Platform/Environment/Environment.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vorn {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t readChunk = 262'144;
const VornError::Code invalidDocument{"invalid_document"};

std::string joined(const std::vector<std::string>& parts, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += "/" + parts[i];
    return out.empty() ? "/" : out;
}

std::optional<std::string> realPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return out;
}

bool isInsideCanonical(std::string_view candidate, const std::string& root) {
    if (candidate == root) return true;
    if (root == "/") return candidate.starts_with("/");
    return candidate.size() > root.size() && candidate.starts_with(root) &&
           candidate[root.size()] == '/';
}

VornError outsideRoots() {
    return VornError::permissionDenied(StringCatalogue::text(
        strings::sourcePathOutsideRoots, {{"product", ProductIdentity::name()}}));
}

VornError hardLinks() {
    return VornError::permissionDenied(StringCatalogue::text(strings::sourcePathHardLinks));
}

VornError systemFailure(const std::string& operation, int error) {
    return VornError::io(POSIXSocket::errnoMessage(operation, error));
}

// The path the kernel holds for an open descriptor; it follows renames, so a file moved or
// swapped after the name check is judged where it really is.
std::optional<std::string> descriptorPath(int descriptor) {
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    char buffer[PATH_MAX + 1] = {};
    const ssize_t length = ::readlink(link.c_str(), buffer, PATH_MAX);
    if (length <= 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(length));
}

VornPackage::Bytes readAll(int descriptor, std::string_view path, std::int64_t sizeHint) {
    VornPackage::Bytes out;
    out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(sizeHint, 0)));
    std::vector<std::uint8_t> buffer(readChunk);
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            throw systemFailure("read(" + std::string(path) + ")", errno);
        }
        if (count == 0) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + count);
        // The file grew after it was measured.
        if (static_cast<std::int64_t>(out.size()) > SourcePathPolicy::maxSourceBytes)
            throw VornError::invalidArgument(StringCatalogue::text(strings::sourcePathGrew));
    }
    return out;
}

std::vector<std::string> listDirectory(int descriptor, std::string_view path) {
    const int copy = ::dup(descriptor);
    if (copy < 0) throw systemFailure("dup(" + std::string(path) + ")", errno);
    DIR* stream = ::fdopendir(copy);
    if (stream == nullptr) {
        const int error = errno;
        ::close(copy);
        throw systemFailure("opendir(" + std::string(path) + ")", error);
    }
    ::rewinddir(stream);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string name(entry->d_name);
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(stream);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

fs::path SourcePathPolicy::defaultLibraryDirectory(const fs::path& support) {
    return support / "Library";
}

fs::path SourcePathPolicy::defaultStagingDirectory(const fs::path& support) {
    return support / "agent-input";
}

fs::path SourcePathPolicy::processTemporaryDirectory(const platform::Environment& environment) {
    if (auto value = environment.variable("TMPDIR"); value && value->starts_with("/"))
        return fs::path(*value);
    return fs::path(P_tmpdir);
}

SourcePathPolicy SourcePathPolicy::defaultPolicy(const fs::path& support,
                                                 const platform::Environment& environment) {
    return {.allowedRoots =
                std::vector<fs::path>{support / "agent-captures", defaultStagingDirectory(support),
                                      defaultLibraryDirectory(support),
                                      processTemporaryDirectory(environment), "/tmp"},
            .libraryRoots = {defaultLibraryDirectory(support)}};
}

std::optional<std::string> SourcePathPolicy::canonicalPath(std::string_view path) {
    if (!path.starts_with("/")) return std::nullopt;
    const auto parts = pathComponents(path);
    std::size_t resolvedCount = 0;
    std::string prefix = "/";
    for (std::size_t k = parts.size(); k >= 1; --k) {
        if (auto resolved = realPath(joined(parts, k))) {
            prefix = *resolved;
            resolvedCount = k;
            break;
        }
    }
    auto out = pathComponents(prefix);
    for (std::size_t i = resolvedCount; i < parts.size(); ++i) {
        if (parts[i] == ".") continue;
        if (parts[i] == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(parts[i]);
    }
    return joined(out, out.size());
}

bool SourcePathPolicy::pathIsInside(std::string_view path, const fs::path& root,
                                    bool caseInsensitive) {
    if (root.empty()) return false;
    const auto rootPath = canonicalPath(root.string());
    if (!rootPath) return false;
    if (caseInsensitive) return isInsideCanonical(lowered(path), lowered(*rootPath));
    return isInsideCanonical(path, *rootPath);
}

bool SourcePathPolicy::allows(std::string_view canonical) const {
    if (!allowedRoots) return true;
    return std::any_of(allowedRoots->begin(), allowedRoots->end(),
                       [&](const fs::path& root) { return pathIsInside(canonical, root, false); });
}

bool SourcePathPolicy::isInLibrary(std::string_view canonical) const {
    return std::any_of(libraryRoots.begin(), libraryRoots.end(),
                       [&](const fs::path& root) { return pathIsInside(canonical, root, true); });
}

std::set<ConsentScope> SourcePathPolicy::scopes(std::string_view path) const {
    if (!path.starts_with("/"))
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::imageSourcePathNotAbsolute));
    const std::string canonical = canonicalPath(path).value_or(std::string(path));
    if (!allows(canonical)) throw outsideRoots();
    if (isInLibrary(canonical)) return {ConsentScope::library};
    return {};
}

SourcePathPolicy::CheckedSource
SourcePathPolicy::openSource(std::string_view path,
                             const std::optional<std::set<ConsentScope>>& authorized) const {
    const auto needed = scopes(path);
    const auto& checked = authorized ? *authorized : needed;
    const std::string canonical = canonicalPath(path).value_or(std::string(path));
    const std::string shown(path);
    const int descriptor =
        ::open(canonical.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        switch (error) {
        case EPERM:
        case EACCES:
            throw VornError::invalidArgument(
                StringCatalogue::text(strings::sourcePathNotReadable, {{"path", shown}}));
        case ENOENT:
        case ENOTDIR:
            throw VornError::invalidArgument(
                StringCatalogue::text(strings::sourcePathMissing, {{"path", shown}}));
        case ELOOP:
            throw VornError::permissionDenied(
                StringCatalogue::text(strings::sourcePathBecameLink, {{"path", shown}}));
        default:
            throw systemFailure("open(" + shown + ")", error);
        }
    }
    const platform::FileDescriptor guard(descriptor);
    return readOpened(descriptor, checked, path);
}

SourcePathPolicy::CheckedSource SourcePathPolicy::readOpened(int descriptor,
                                                             const std::set<ConsentScope>& checked,
                                                             std::string_view path) const {
    const std::string shown(path);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) throw systemFailure("fstat(" + shown + ")", errno);
    if (S_ISREG(status.st_mode) && status.st_nlink > 1 && allowedRoots) throw hardLinks();
    const std::string real = checkedLocation(descriptor, checked, path);
    if (S_ISDIR(status.st_mode)) {
        if (!VornPackage::isPackagePath(real))
            throw VornError::invalidArgument(
                StringCatalogue::text(strings::sourcePathIsDirectory, {{"path", shown}}));
        auto files = readPackage(descriptor, path);
        // The package may have moved while its members were read.
        const std::string after = checkedLocation(descriptor, checked, path);
        return CheckedPackage{.url = fs::path(after), .files = std::move(files)};
    }
    // The open did not wait for a writer, so a pipe ends up here rather than hanging.
    if (!S_ISREG(status.st_mode))
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::sourcePathNotRegular, {{"path", shown}}));
    if (status.st_size > maxSourceBytes)
        throw VornError::invalidArgument(StringCatalogue::text(
            strings::sourcePathTooLarge, {{"size", std::to_string(status.st_size)}}));
    auto data = readAll(descriptor, path, status.st_size);
    return CheckedFile{.url = fs::path(real), .data = std::move(data)};
}

std::string SourcePathPolicy::checkedLocation(int descriptor, const std::set<ConsentScope>& checked,
                                              std::string_view path) const {
    const auto real = descriptorPath(descriptor);
    if (!real) throw systemFailure("readlink(/proc/self/fd)", errno);
    if (!allows(*real)) throw outsideRoots();
    if (checked.contains(ConsentScope::library) || !isInLibrary(*real)) return *real;
    throw VornError::permissionDenied(
        StringCatalogue::text(strings::sourcePathNeedsLibraryScope, {{"path", path}}));
}

VornPackage::Files SourcePathPolicy::readPackage(int descriptor, std::string_view path) const {
    VornPackage::Files files;
    std::int64_t total = 0;
    for (const std::string_view member : VornPackage::Files::memberNames) {
        if (auto bytes = readMember(descriptor, std::string(member), path, total))
            files.members.emplace(member, std::move(*bytes));
    }
    const std::string assetsName(VornPackage::FileName::assetsDirectory);
    const int assets =
        ::openat(descriptor, assetsName.c_str(), O_RDONLY | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
    if (assets < 0) {
        const int error = errno;
        if (error == ENOENT) return files;
        if (error == ENOTDIR || error == ELOOP)
            throw VornError(invalidDocument,
                            StringCatalogue::text(strings::sourcePackageAssetsNotFolder));
        throw systemFailure("open(" + std::string(path) + "/assets)", error);
    }
    const platform::FileDescriptor guard(assets);
    files.assets.emplace();
    for (const std::string& name : listDirectory(assets, path)) {
        if (name.starts_with(".")) continue;
        auto bytes = readMember(assets, name, path, total);
        if (!bytes)
            throw VornError(invalidDocument, StringCatalogue::text(strings::sourcePackageAssetGone,
                                                                   {{"name", name}}));
        files.assets->emplace(name, std::move(*bytes));
    }
    return files;
}

std::optional<VornPackage::Bytes> SourcePathPolicy::readMember(int folder, const std::string& name,
                                                               std::string_view path,
                                                               std::int64_t& total) const {
    const std::string shown = std::string(path) + "/" + name;
    const int descriptor =
        ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT) return std::nullopt;
        if (error == ELOOP)
            throw VornError(invalidDocument, StringCatalogue::text(strings::sourcePackageMemberLink,
                                                                   {{"name", name}}));
        throw systemFailure("open(" + shown + ")", error);
    }
    const platform::FileDescriptor guard(descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) throw systemFailure("fstat(" + shown + ")", errno);
    if (!S_ISREG(status.st_mode))
        throw VornError(
            invalidDocument,
            StringCatalogue::text(strings::sourcePackageMemberNotRegular, {{"name", name}}));
    if (allowedRoots && status.st_nlink > 1) throw hardLinks();
    total += status.st_size;
    if (total > maxSourceBytes)
        throw VornError::invalidArgument(StringCatalogue::text(strings::sourcePathPackageTooLarge));
    return readAll(descriptor, path, status.st_size);
}

} // namespace vorn
