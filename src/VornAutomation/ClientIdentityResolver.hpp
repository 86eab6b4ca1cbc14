#pragma once

#include "VornAutomation/ClientIdentity.hpp"
#include "VornAutomation/PeerCredentials.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vorn {

// An app bundle as the user would recognise it.
struct BundleDescription {
    std::optional<std::string> identifier = std::nullopt; // absent when the bundle declares none
    std::string name{};

    bool operator==(const BundleDescription&) const = default;
};

// All that resolution asks of the operating system. Implementations answer each question on
// its own and may be called from any thread; a failed lookup is an absent answer, never an
// error. The rest have defaults, so a fake needs only the first five.
class ProcessInspecting {
public:
    virtual ~ProcessInspecting() = default;

    virtual std::optional<std::string> executablePath(std::int32_t pid) const = 0;
    virtual std::optional<std::int32_t> parentPID(std::int32_t pid) const = 0;
    virtual std::optional<CodeSignature> codeSignature(std::int32_t pid) const = 0;
    virtual std::optional<BundleDescription> bundle(const std::string& path) const = 0;
    virtual std::optional<CodeSignature> bundleCodeSignature(const std::string& path) const = 0;

    virtual std::optional<std::string> peerExecutablePath(const PeerCredentials& peer) const {
        return executablePath(peer.pid);
    }
    virtual std::optional<CodeSignature> peerCodeSignature(const PeerCredentials& peer) const {
        return codeSignature(peer.pid);
    }
    virtual bool isRunning(const PeerCredentials&) const { return true; }
    // The app bundle a process running `executablePath` belongs to, for bundle() to describe:
    // by default the outermost app bundle on the path.
    virtual std::optional<std::string> appBundlePath(std::int32_t pid,
                                                     const std::string& executablePath) const;
    // The SHA-256 of the file the process runs, as 64 lower-case hex digits.
    virtual std::optional<std::string> executableDigest(std::int32_t) const { return std::nullopt; }
};

// Turns a peer's credentials into its identity: its executable, its signature, and the app
// the user would recognise as the client, the app bundle of the peer or of its nearest
// ancestor that is not ignored. Nothing is cached; every call asks the
// inspector anew (the inspector may cache what cannot change). Const and stateless apart from the
// inspector, so any thread, several at once.
class ClientIdentityResolver {
public:
    ClientIdentityResolver(std::shared_ptr<const ProcessInspecting> inspector,
                           std::set<std::string, std::less<>> ignoredBundleIdentifiers,
                           int maxDepth);

    // Never fails: each failed lookup leaves its part of the identity absent.
    ClientIdentity resolve(const PeerCredentials& peer) const;

    // "/" and the components up to the first one ending in ".app" (any case, at least five
    // characters); none without such a component.
    static std::optional<std::string> outermostAppBundle(std::string_view path);

    const std::set<std::string, std::less<>>& ignoredBundleIdentifiers() const { return m_ignored; }
    int maxDepth() const { return m_maxDepth; }

private:
    std::shared_ptr<const ProcessInspecting> m_inspector;
    std::set<std::string, std::less<>> m_ignored;
    int m_maxDepth; // the most processes examined, the peer included; 0 turns attribution off
};

} // namespace vorn
