#include "VornAutomation/ClientIdentityResolver.hpp"

#include <algorithm>
#include <cctype>
#include <unordered_set>
#include <vector>

namespace vorn {

std::optional<std::string>
ProcessInspecting::appBundlePath(std::int32_t, const std::string& executablePath) const {
    return ClientIdentityResolver::outermostAppBundle(executablePath);
}

ClientIdentityResolver::ClientIdentityResolver(
    std::shared_ptr<const ProcessInspecting> inspector,
    std::set<std::string, std::less<>> ignoredBundleIdentifiers, int maxDepth)
    : m_inspector(std::move(inspector)), m_ignored(std::move(ignoredBundleIdentifiers)),
      m_maxDepth(std::max(maxDepth, 0)) {}

ClientIdentity ClientIdentityResolver::resolve(const PeerCredentials& peer) const {
    const auto executable = m_inspector->peerExecutablePath(peer);
    std::string displayName = "pid " + std::to_string(peer.pid);
    if (executable) {
        const auto slash = executable->rfind('/');
        displayName = slash == std::string::npos ? *executable : executable->substr(slash + 1);
    }
    ClientIdentity base{.pid = peer.pid,
                        .uid = peer.uid,
                        .executablePath = executable,
                        .codeSignature = m_inspector->peerCodeSignature(peer),
                        .displayName = std::move(displayName),
                        .bundleIdentifier = std::nullopt,
                        .bundlePath = std::nullopt,
                        .bundleSignature = std::nullopt,
                        .responsiblePID = std::nullopt,
                        .executableDigest =
                            executable ? m_inspector->executableDigest(peer.pid) : std::nullopt};
    ClientIdentity attributed = base;

    std::int32_t current = peer.pid;
    std::unordered_set<std::int32_t> visited;
    int steps = 0;
    // Ids 0 and 1 are the kernel and init: no client is ever attributed to them.
    while (m_maxDepth > 0 && current > 1 && visited.insert(current).second) {
        // The peer's own path is known already (and with a token, more reliably so).
        const auto path = current == peer.pid ? executable : m_inspector->executablePath(current);
        const auto bundlePath = path ? m_inspector->appBundlePath(current, *path) : std::nullopt;
        if (bundlePath) {
            const auto bundle = m_inspector->bundle(*bundlePath);
            if (bundle && !m_ignored.contains(bundle->identifier.value_or(""))) {
                attributed.displayName = bundle->name;
                attributed.bundleIdentifier = bundle->identifier;
                attributed.bundlePath = bundlePath;
                attributed.bundleSignature = m_inspector->bundleCodeSignature(*bundlePath);
                attributed.responsiblePID = current;
                // The key is now the bundle's path, so the program behind it is the one that
                // runs from the bundle.
                attributed.executableDigest = current == peer.pid
                                                  ? base.executableDigest
                                                  : m_inspector->executableDigest(current);
                break;
            }
        }
        const auto parent = m_inspector->parentPID(current);
        if (!parent) break;
        current = *parent;
        if (++steps == m_maxDepth) break;
    }

    // A peer that exited meanwhile may have left its id to an unrelated process, whose
    // ancestry proves nothing about the client.
    return m_inspector->isRunning(peer) ? attributed : base;
}

std::optional<std::string> ClientIdentityResolver::outermostAppBundle(std::string_view path) {
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const auto component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        out += '/';
        out += component;
        if (component.size() < 5) continue;
        std::string tail(component.substr(component.size() - 4));
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (tail == ".app") return out;
    }
    return std::nullopt;
}

} // namespace vorn
