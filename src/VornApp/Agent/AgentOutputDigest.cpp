#include "VornApp/Agent/AgentOutputDigest.hpp"

#include "VornAutomation/PathComponents.hpp"
#include "VornCore/Capture/CaptureFileNamer.hpp"

#include "Platform/Folders/WholeFile.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <limits>

namespace vorn::AgentOutputDigest {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t digestLength = 64;

std::optional<Bytes> readFile(const fs::path& path) {
    try {
        const std::string text =
            platform::readWholeFile(path, std::numeric_limits<std::uintmax_t>::max());
        return Bytes(text.begin(), text.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string digestOf(std::span<const std::uint8_t> bytes) {
    return CaptureFileNamer::shortHash(bytes, digestLength);
}

std::optional<PackageContent> readFolder(const fs::path& folder) {
    std::error_code error;
    fs::recursive_directory_iterator entries(folder, fs::directory_options::none, error);
    if (error) return std::nullopt;
    PackageContent content;
    for (fs::recursive_directory_iterator end; entries != end; entries.increment(error)) {
        if (error) return std::nullopt;
        const fs::path path = entries->path();
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
        // A link could lead anywhere: a package holding one is not the app's output.
        if (S_ISLNK(status.st_mode)) return std::nullopt;
        if (!S_ISREG(status.st_mode)) continue;
        auto bytes = readFile(path);
        if (!bytes) return std::nullopt;
        content.emplace("/" + path.lexically_relative(folder).generic_string(), std::move(*bytes));
    }
    if (error) return std::nullopt;
    return content;
}

} // namespace

std::optional<Snapshot> snapshot(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    if (S_ISREG(status.st_mode)) {
        auto bytes = readFile(path);
        if (!bytes) return std::nullopt;
        std::string digest = digestOf(*bytes);
        return Snapshot{.digest = std::move(digest), .content = std::move(*bytes)};
    }
    if (!S_ISDIR(status.st_mode)) return std::nullopt;
    auto content = readFolder(path);
    if (!content) return std::nullopt;
    // The map's order is byte order of the keys; nothing is fed between a key and its bytes.
    Bytes stream;
    for (const auto& [key, bytes] : *content) {
        stream.insert(stream.end(), key.begin(), key.end());
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    return Snapshot{.digest = digestOf(stream), .content = std::move(*content)};
}

std::optional<VornPackage::Files> Snapshot::packageFiles() const {
    const auto* package = std::get_if<PackageContent>(&content);
    if (package == nullptr) return std::nullopt;
    VornPackage::Files files;
    std::map<std::string, Bytes> assets;
    const auto& names = VornPackage::Files::memberNames;
    for (const auto& [key, bytes] : *package) {
        const auto pieces = pathComponents(key);
        if (pieces.size() == 1 && std::find(names.begin(), names.end(), pieces[0]) != names.end())
            files.members.emplace(pieces[0], bytes);
        else if (pieces.size() == 2 && pieces[0] == VornPackage::FileName::assetsDirectory)
            assets.emplace(pieces[1], bytes);
    }
    if (!assets.empty()) files.assets = std::move(assets);
    return files;
}

} // namespace vorn::AgentOutputDigest
