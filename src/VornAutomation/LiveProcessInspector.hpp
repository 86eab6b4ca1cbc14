#pragma once

#include "VornAutomation/ClientIdentityResolver.hpp"

#include "Platform/Process/ProcessInfo.hpp"

#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace vorn {

// The inspector over /proc and the kernel. Linux programs carry no code signatures, so both
// signature lookups are absent and clients are known by their app's desktop entry or their
// executable path. A process's app is the desktop entry it was launched from (the entry's file
// stands where an app bundle's folder would; its id is the bundle identifier, its Name= the
// name), found through the launcher's environment or the app's systemd scope; ".app" folders
// mean nothing here. Executable digests stand in for signatures; they are remembered by the
// file's device, inode, size and change time, so an unchanged program is read once. Any
// thread, several at once.
class LiveProcessInspector final : public ProcessInspecting {
public:
    struct Options {
        // Where the desktop entry of an app scope's id is looked up, in order.
        std::vector<std::filesystem::path> applicationFolders{};
        // Our own install prefix. A process running one of our programs from it is never
        // attributed an app, so that the command-line tool is credited to whatever started it
        // rather than to the scope or launch it inherited.
        std::optional<std::filesystem::path> installPrefix = std::nullopt;
    };

    LiveProcessInspector() = default;
    explicit LiveProcessInspector(Options options) : m_options(std::move(options)) {}

    std::optional<std::string> executablePath(std::int32_t pid) const override;
    std::optional<std::int32_t> parentPID(std::int32_t pid) const override;
    std::optional<CodeSignature> codeSignature(std::int32_t pid) const override;
    std::optional<BundleDescription> bundle(const std::string& path) const override;
    std::optional<CodeSignature> bundleCodeSignature(const std::string& path) const override;
    // With a start time, only that very process counts, not a later one reusing its id.
    bool isRunning(const PeerCredentials& peer) const override;
    std::optional<std::string> appBundlePath(std::int32_t pid,
                                             const std::string& executablePath) const override;
    std::optional<std::string> executableDigest(std::int32_t pid) const override;

private:
    bool isOurProgram(const std::string& executablePath) const;

    Options m_options;
    mutable std::mutex m_mutex;
    mutable std::map<platform::ProcessInfo::FileStamp, std::string> m_digests; // under m_mutex
};

} // namespace vorn
