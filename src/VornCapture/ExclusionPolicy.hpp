#pragma once

#include "VornCore/Capture/WindowInfo.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace vorn {

struct CaptureScene;

// Which processes, bundle identifiers and windows a picture leaves out, and which windows stay
// although their process is left out. Bundle identifiers are normalised once, here. A plain
// value.
class ExclusionPolicy {
public:
    ExclusionPolicy() = default;
    ExclusionPolicy(const std::set<std::string>& bundleIDs, std::set<std::int32_t> processIDs,
                    std::set<std::uint32_t> keptWindowIDs);
    // The policy of a request in a scene: the own process always left out, its content
    // windows (or with excludeOwnApp off, all its windows but furniture) kept.
    ExclusionPolicy(const std::set<std::string>& excludedBundleIDs, bool excludeOwnApp,
                    const CaptureScene& scene);

    std::set<std::int32_t> processIDs;
    std::set<std::uint32_t> keptWindowIDs;

    const std::set<std::string>& normalizedBundleIDs() const { return m_normalizedBundleIDs; }
    // Present only when the scene had no usable process identifier.
    const std::optional<std::string>& ownBundleID() const { return m_ownBundleID; }

    // The asked-for identifiers plus the own one.
    std::set<std::string> bundleIDs() const;
    void setBundleIDs(const std::set<std::string>& identifiers);
    bool isEmpty() const;

    bool excludes(const WindowInfo& window) const;
    bool excludes(const std::optional<std::string>& bundleIdentifier) const;
    bool excludes(const std::optional<std::string>& bundleIdentifier, std::int32_t processID) const;
    // Only the identifiers asked for; the app's own does not count.
    bool userExcludes(const std::optional<std::string>& bundleIdentifier) const;

    bool operator==(const ExclusionPolicy&) const = default;

private:
    std::set<std::string> m_normalizedBundleIDs;
    std::optional<std::string> m_ownBundleID;
};

} // namespace vorn
