#pragma once

#include <asio/awaitable.hpp>

#include <cstddef>
#include <cstdint>
#include <set>

namespace vorn {

// The app's own windows: content a capture may show, and furniture (overlays, heads-up
// displays) it never shows. A number in both counts as furniture. A plain value.
class OwnWindows {
public:
    OwnWindows() = default;
    OwnWindows(std::set<std::uint32_t> content, std::set<std::uint32_t> furniture);

    static const OwnWindows none;

    const std::set<std::uint32_t>& content() const { return m_content; }
    const std::set<std::uint32_t>& furniture() const { return m_furniture; }

    bool operator==(const OwnWindows&) const = default;

private:
    std::set<std::uint32_t> m_content;
    std::set<std::uint32_t> m_furniture;
};

inline const OwnWindows OwnWindows::none{};

// The app's classification of its open windows. Implemented by the app's window layer; may
// suspend (it reads the windows on the main thread), never fails.
class OwnWindowCataloging {
public:
    virtual ~OwnWindowCataloging() = default;
    virtual asio::awaitable<OwnWindows> ownWindows() = 0;
};

} // namespace vorn
