#include "VornCapture/TISKeyboardLayout.hpp"

#include "Platform/Screen/XConnection.hpp"
#include "Platform/Screen/XkbLayout.hpp"
#include "VornCapture/CaptureLayerErrors.hpp"
#include "VornCapture/LiveX11.hpp"

#include <mutex>

namespace vorn {

namespace {

std::mutex cacheLock;
std::shared_ptr<const TISKeyboardLayout> cached; // guarded by cacheLock

std::shared_ptr<const TISKeyboardLayout> readLayout() {
    // X answers from any thread, so unlike a main-thread-only input-source service the layout
    // is read wherever it is first needed.
    using Layout = std::shared_ptr<const TISKeyboardLayout>;
    return CaptureLayerErrors::valueOr(Layout(), []() -> Layout {
        auto connection = LiveX11::connection();
        auto data = platform::XkbLayout::read(*connection);
        if (!data) return nullptr;
        const auto group = data->group();
        return std::make_shared<const TISKeyboardLayout>(std::move(data), group);
    });
}

} // namespace

TISKeyboardLayout::TISKeyboardLayout(std::shared_ptr<const platform::XkbLayout> layoutData,
                                     std::uint32_t keyboardType)
    : m_layoutData(std::move(layoutData)), m_keyboardType(keyboardType) {}

const TISKeyboardLayout& TISKeyboardLayout::empty() {
    static const TISKeyboardLayout layout(nullptr, 0);
    return layout;
}

std::shared_ptr<const TISKeyboardLayout> TISKeyboardLayout::current() {
    {
        std::lock_guard lock(cacheLock);
        if (cached) return cached;
    }
    auto layout = readLayout(); // outside the lock: a round trip to the server
    if (!layout) return std::shared_ptr<const TISKeyboardLayout>(&empty(), [](auto*) {});
    std::lock_guard lock(cacheLock);
    if (!cached) cached = std::move(layout);
    return cached;
}

void TISKeyboardLayout::warm() { current(); }

void TISKeyboardLayout::refresh() {
    auto layout = readLayout();
    if (!layout) return;
    std::lock_guard lock(cacheLock);
    cached = std::move(layout);
}

std::optional<std::string> TISKeyboardLayout::character(std::uint16_t keyCode, bool command) const {
    if (!m_layoutData) return std::nullopt;
    return m_layoutData->character(static_cast<std::uint32_t>(keyCode) + 8, command);
}

} // namespace vorn
