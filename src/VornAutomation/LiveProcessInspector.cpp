#include "VornAutomation/LiveProcessInspector.hpp"

#include "VornCore/Capture/CaptureFileNamer.hpp"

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
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) return std::nullopt;
    return BundleDescription{.identifier = std::nullopt,
                             .name = std::filesystem::path(path).stem().string()};
}

std::optional<CodeSignature> LiveProcessInspector::bundleCodeSignature(const std::string&) const {
    return std::nullopt;
}

bool LiveProcessInspector::isRunning(const PeerCredentials& peer) const {
    return platform::ProcessInfo::isRunning(peer.pid);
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
