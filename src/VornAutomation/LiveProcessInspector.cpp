#include "VornAutomation/LiveProcessInspector.hpp"

#include "VornCore/Capture/CaptureFileNamer.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"

#include "Platform/Process/DesktopEntry.hpp"

#include <unicode/unistr.h>

#include <filesystem>

namespace vorn {

namespace {

constexpr std::size_t maxRememberedDigests = 256;

} // namespace

std::optional<std::string> LiveProcessInspector::executablePath(std::int32_t pid) const {
    auto raw = platform::ProcessInfo::executablePath(pid);
    if (!raw) return std::nullopt;
    // Paths are bytes on Linux, but identities travel as JSON text: each invalid sequence
    // becomes U+FFFD rather than failing the whole identity.
    std::string text;
    icu::UnicodeString::fromUTF8(*raw).toUTF8String(text);
    return text;
}

std::optional<std::int32_t> LiveProcessInspector::parentPID(std::int32_t pid) const {
    return platform::ProcessInfo::parentPID(pid);
}

std::optional<CodeSignature> LiveProcessInspector::codeSignature(std::int32_t) const {
    return std::nullopt;
}

std::optional<BundleDescription> LiveProcessInspector::bundle(const std::string& path) const {
    auto entry = platform::DesktopEntry::describe(path);
    if (!entry) return std::nullopt;
    return BundleDescription{.identifier = std::move(entry->id), .name = std::move(entry->name)};
}

std::optional<CodeSignature> LiveProcessInspector::bundleCodeSignature(const std::string&) const {
    return std::nullopt;
}

bool LiveProcessInspector::isRunning(const PeerCredentials& peer) const {
    if (peer.startTime) return platform::ProcessInfo::startTime(peer.pid) == peer.startTime;
    return platform::ProcessInfo::isRunning(peer.pid);
}

std::optional<std::string>
LiveProcessInspector::appBundlePath(std::int32_t pid, const std::string& executablePath) const {
    if (isOurProgram(executablePath)) return std::nullopt;
    auto entry = platform::DesktopEntry::launchedEntry(pid);
    if (!entry) {
        const auto groups = platform::ProcessInfo::controlGroups(pid);
        const auto id = groups ? platform::DesktopEntry::appScopeID(*groups) : std::nullopt;
        if (id) entry = platform::DesktopEntry::find(*id, m_options.applicationFolders);
    }
    if (!entry) return std::nullopt;
    return entry->string();
}

bool LiveProcessInspector::isOurProgram(const std::string& executablePath) const {
    if (!m_options.installPrefix) return false;
    // Only our two programs: a shared prefix such as /usr holds everyone else's too.
    const auto programs = m_options.installPrefix->lexically_normal() / "bin";
    const std::filesystem::path path(executablePath);
    return path.parent_path() == programs &&
           (path.filename() == ProductIdentity::executableName() ||
            path.filename() == ProductIdentity::cliName());
}

std::optional<std::string> LiveProcessInspector::executableDigest(std::int32_t pid) const {
    auto file = platform::ProcessInfo::ExecutableFile::open(pid);
    if (!file) return std::nullopt;
    const auto before = file->stamp();
    if (!before) return std::nullopt;
    {
        std::lock_guard lock(m_mutex);
        if (const auto known = m_digests.find(*before); known != m_digests.end())
            return known->second;
    }
    // Outside the lock: a large program takes a while, and other peers need not wait for it.
    auto digest = CaptureFileNamer::streamedShortHash(
        [&](std::span<std::uint8_t> buffer) { return file->read(buffer); }, 64);
    if (!digest) return std::nullopt;
    // A program rewritten in place while it was read hashes to a mix of two versions: give
    // the mix to this one caller, who will be asked again next time, but never remember it.
    if (file->stamp() != before) return digest;
    std::lock_guard lock(m_mutex);
    // Entries of replaced programs are never looked up again; a bound keeps them from piling up.
    if (m_digests.size() >= maxRememberedDigests) m_digests.clear();
    m_digests.emplace(*before, *digest);
    return digest;
}

} // namespace vorn
