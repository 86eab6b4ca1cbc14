#include "VornAutomation/LiveProcessInspector.hpp"

#include "Platform/Process/ProcessInfo.hpp"

#include <unicode/unistr.h>

#include <filesystem>

namespace vorn {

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

} // namespace vorn
