#include "VornCapture/ExclusionPolicy.hpp"

#include "VornCapture/BundleIdentifierMatching.hpp"
#include "VornCapture/CaptureScene.hpp"

namespace vorn {

ExclusionPolicy::ExclusionPolicy(const std::set<std::string>& bundleIDs,
                                 std::set<std::int32_t> processIDs,
                                 std::set<std::uint32_t> keptWindowIDs)
    : processIDs(std::move(processIDs)), keptWindowIDs(std::move(keptWindowIDs)),
      m_normalizedBundleIDs(BundleIdentifierMatching::normalized(bundleIDs)) {}

ExclusionPolicy::ExclusionPolicy(const std::set<std::string>& excludedBundleIDs, bool excludeOwnApp,
                                 const CaptureScene& scene)
    : m_normalizedBundleIDs(BundleIdentifierMatching::normalized(excludedBundleIDs)) {
    const auto& own = scene.ownWindows;
    if (excludeOwnApp) {
        keptWindowIDs = own.content();
    } else {
        for (const auto& window : scene.windows)
            if (scene.isOwn(window)) keptWindowIDs.insert(window.id);
        keptWindowIDs.insert(own.content().begin(), own.content().end());
        for (const auto id : own.furniture()) keptWindowIDs.erase(id);
    }
    // The own process is always left out; the kept windows decide which of its windows show,
    // so furniture never appears in a picture.
    if (scene.ownProcessID > 0) {
        processIDs.insert(scene.ownProcessID);
    } else if (scene.ownBundleIdentifier) {
        auto normalized = BundleIdentifierMatching::normalized(*scene.ownBundleIdentifier);
        if (!normalized.empty()) m_ownBundleID = std::move(normalized);
    }
}

std::set<std::string> ExclusionPolicy::bundleIDs() const {
    auto out = m_normalizedBundleIDs;
    if (m_ownBundleID) out.insert(*m_ownBundleID);
    return out;
}

void ExclusionPolicy::setBundleIDs(const std::set<std::string>& identifiers) {
    m_normalizedBundleIDs = BundleIdentifierMatching::normalized(identifiers);
}

bool ExclusionPolicy::isEmpty() const {
    return processIDs.empty() && m_normalizedBundleIDs.empty() && !m_ownBundleID;
}

bool ExclusionPolicy::excludes(const WindowInfo& window) const {
    std::optional<std::string> normalized;
    if (window.bundleIdentifier) {
        normalized = BundleIdentifierMatching::normalized(*window.bundleIdentifier);
        // A window of an app the user left out never shows, even when it is kept.
        if (m_normalizedBundleIDs.contains(*normalized)) return true;
    }
    if (!processIDs.contains(window.processID)) {
        if (!normalized) return false;
        if (!(m_ownBundleID && *m_ownBundleID == *normalized)) return false;
    }
    return !keptWindowIDs.contains(window.id);
}

bool ExclusionPolicy::excludes(const std::optional<std::string>& bundleIdentifier) const {
    if (!bundleIdentifier) return false;
    const auto normalized = BundleIdentifierMatching::normalized(*bundleIdentifier);
    return m_normalizedBundleIDs.contains(normalized) ||
           (m_ownBundleID && *m_ownBundleID == normalized);
}

bool ExclusionPolicy::excludes(const std::optional<std::string>& bundleIdentifier,
                               std::int32_t processID) const {
    return processIDs.contains(processID) || excludes(bundleIdentifier);
}

bool ExclusionPolicy::userExcludes(const std::optional<std::string>& bundleIdentifier) const {
    return bundleIdentifier &&
           m_normalizedBundleIDs.contains(BundleIdentifierMatching::normalized(*bundleIdentifier));
}

} // namespace vorn
