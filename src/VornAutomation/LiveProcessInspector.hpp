#pragma once

#include "VornAutomation/ClientIdentityResolver.hpp"

#include "Platform/Process/ProcessInfo.hpp"

#include <map>
#include <mutex>

namespace vorn {

// The inspector over /proc and the kernel. Linux programs carry no code signatures, so both
// signature lookups are absent and clients are known by their bundle or executable path. A
// folder whose name ends in ".app" describes itself by its name and declares no identifier.
// Executable digests stand in for signatures; they are remembered by the file's device, inode,
// size and change time, so an unchanged program is read once. Any thread, several at once.
class LiveProcessInspector final : public ProcessInspecting {
public:
    std::optional<std::string> executablePath(std::int32_t pid) const override;
    std::optional<std::int32_t> parentPID(std::int32_t pid) const override;
    std::optional<CodeSignature> codeSignature(std::int32_t pid) const override;
    std::optional<BundleDescription> bundle(const std::string& path) const override;
    std::optional<CodeSignature> bundleCodeSignature(const std::string& path) const override;
    bool isRunning(const PeerCredentials& peer) const override;
    std::optional<std::string> executableDigest(std::int32_t pid) const override;

private:
    mutable std::mutex m_mutex;
    mutable std::map<platform::ProcessInfo::FileStamp, std::string> m_digests; // under m_mutex
};

} // namespace vorn
