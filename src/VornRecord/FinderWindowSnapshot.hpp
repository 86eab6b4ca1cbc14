#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace vorn {

// The desktop file manager's listed windows and the owners of all listed windows, at one poll.
// A plain value.
struct FinderWindowSnapshot {
    std::set<std::int32_t> processIDs;        // file-manager processes owning a listed window
    std::set<std::uint32_t> windowIDs;        // all listed file-manager windows
    std::set<std::uint32_t> desktopWindowIDs; // those below the normal layer: the desktop
    std::set<std::int32_t> ownerProcessIDs;   // owners of any listed window, the server's aside

    FinderWindowSnapshot() = default;
    // Without owners, the owners are the file-manager processes.
    FinderWindowSnapshot(std::set<std::int32_t> processIDs, std::set<std::uint32_t> windowIDs,
                         std::set<std::uint32_t> desktopWindowIDs,
                         std::optional<std::set<std::int32_t>> ownerProcessIDs = std::nullopt)
        : processIDs(std::move(processIDs)), windowIDs(std::move(windowIDs)),
          desktopWindowIDs(std::move(desktopWindowIDs)),
          ownerProcessIDs(ownerProcessIDs ? std::move(*ownerProcessIDs) : this->processIDs) {}

    bool operator==(const FinderWindowSnapshot&) const = default;
};

// Watches the desktop file manager's windows and calls back with every changed snapshot.
class FinderWindowWatching {
public:
    using OnChange = std::function<void(const FinderWindowSnapshot&)>;

    virtual ~FinderWindowWatching() = default;
    // Begins (or restarts) watching; `onChange` may be called from any thread.
    virtual void start(OnChange onChange) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace vorn

template <>
struct std::hash<vorn::FinderWindowSnapshot> {
    std::size_t operator()(const vorn::FinderWindowSnapshot& snapshot) const noexcept;
};
