#pragma once

#include "VornCapture/ShareableContentSource.hpp"
#include "VornCapture/WindowServerSnapshot.hpp"
#include "VornCore/Capture/CleanDeskInventory.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The operations that fill the inventory's values from a window list and from the live screen.
namespace vorn::CleanDeskInventory {

struct Classification {
    std::vector<Window> windows;
    std::vector<ItemSummary> items; // one per item, in declaration order
};

// Judges every item on its own over the windows, as the clean-desk rules would apply it with
// nothing else excluded. Pure, any thread.
Classification classify(const std::vector<Window>& windows,
                        std::optional<std::int32_t> frontmostProcessID);

// Where the live inventory reads the screen.
struct LiveSources {
    std::shared_ptr<ShareableContentSource> content;
    std::shared_ptr<WindowServerSnapshotProviding> windowServer; // the on-screen stacking order
    std::int32_t ownProcessID = 0;
    std::function<std::string()> osVersion; // empty: operatingSystemVersion
};

// The inventory of the screen now. Fails only with the content source's own error.
asio::awaitable<Report> live(LiveSources sources);

// Stable: by the stacking order when there is one (unlisted windows last), then the higher
// layer, then the lower number.
void sortFrontToBack(std::vector<Window>& windows, const std::vector<std::uint32_t>& stacking);

// The running kernel's "major.minor.patch", missing parts as 0.
std::string operatingSystemVersion();
// The first three numbers of a release text ("6.1.0-13-amd64" gives "6.1.0").
std::string versionTriple(const std::string& release);

} // namespace vorn::CleanDeskInventory
