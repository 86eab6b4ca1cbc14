#pragma once

#include "VornCapture/CaptureErrorMapper.hpp"
#include "VornCapture/ScreenshotTaking.hpp"
#include "VornCapture/ShareableContentCaching.hpp"
#include "VornCapture/WindowServerSnapshot.hpp"

#include <asio/awaitable.hpp>

#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace vorn {

// Content that a test sets; counts the loads and remembers invalidation.
class FakeContentCache final : public ShareableContentCaching {
public:
    LoadedContent current;
    std::optional<LoadedContent> stale;      // what entryStaleByAge gives
    std::function<void(bool forced)> onLoad; // may change `current` before it is returned
    int loads = 0;
    int forcedLoads = 0;
    int invalidations = 0;

    asio::awaitable<LoadedContent> load(bool forceRefresh) override {
        ++loads;
        if (forceRefresh) ++forcedLoads;
        if (onLoad) onLoad(forceRefresh);
        co_return current;
    }
    std::optional<LoadedContent> entryStaleByAge() override { return stale; }
    void invalidate() override { ++invalidations; }
};

// Takes pictures of plain colour at the configured size; each request may be answered at once
// or held back for the test to complete later.
class FakeScreenshots final : public ScreenshotTaking {
public:
    struct Request {
        ContentFilter filter;
        StreamConfiguration configuration;
        Completion completion;
    };

    bool holdBack = false;
    bool rectCapture = false;
    // Answers a request when not held back; the default gives a picture of the asked size.
    std::function<void(const Request&)> answer = [](const Request& r) {
        const auto size = r.configuration.size.value_or(PixelSize{10, 10});
        r.completion(platform::Image(static_cast<int>(size.width), static_cast<int>(size.height),
                                     platform::PixelFormat::argb32Premultiplied),
                     nullptr);
    };
    WindowFilterGeometry geometry{};

    std::vector<Request> requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    void captureImage(const ContentFilter& filter, const StreamConfiguration& configuration,
                      Completion completion) override {
        Request request{filter, configuration, std::move(completion)};
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        if (!holdBack) answer(request);
    }
    bool supportsRectCapture() const override { return rectCapture; }
    void captureImageInRect(const ScreenRect& rect, Completion completion) override {
        StreamConfiguration configuration;
        configuration.sourceRect = rect;
        captureImage(ContentFilter{}, configuration, std::move(completion));
    }
    WindowFilterGeometry windowFilterGeometry(const ShareableContent::Window&) override {
        return geometry;
    }
    std::optional<std::string> displayColorSpaceName(std::uint32_t) override { return "sRGB"; }

private:
    std::mutex m_mutex;
    std::vector<Request> m_requests;
};

class FakeWindowServer final : public WindowServerSnapshotProviding {
public:
    std::optional<WindowServerSnapshot> answer;
    std::optional<WindowServerSnapshot> snapshot(std::uint32_t) override { return answer; }
};

} // namespace vorn
