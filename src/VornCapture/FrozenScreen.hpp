#pragma once

#include "VornCapture/CaptureRequest.hpp"
#include "VornCapture/CapturedImage.hpp"
#include "VornCore/Capture/CleanDeskItem.hpp"
#include "VornCore/Capture/CleanDeskReport.hpp"
#include "VornCore/Capture/DisplayInfo.hpp"

#include <asio/awaitable.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

class CaptureProviding;

// Every display pictured at one moment, in up to three renditions: clean (the chosen clean-desk
// items hidden; always present as `frames`), desktop kept (icons and widgets left visible, for
// a selection of the desktop itself) and as is (nothing hidden). The region overlay shows it
// while the user chooses, and the final image is cut from the same pictures. A plain value:
// `frames` and every variant hold one picture per display, picture i showing display i.
struct FrozenScreen {
    enum class Variant { clean, desktopKept, asIs };
    static constexpr std::array<Variant, 3> allVariants{Variant::clean, Variant::desktopKept,
                                                        Variant::asIs};

    // How each display picture is taken.
    struct CaptureSettings {
        bool showsCursor = false;
        std::set<std::string> excludedBundleIDs = CaptureExclusions::defaultSensitiveBundleIDs();
        bool excludeOwnApp = true;
        CaptureDynamicRange dynamicRange = CaptureDynamicRange::sdr;
    };

    // Pictures still being taken in the background. Any thread; the pictures, or the error
    // that ended them, are kept for every caller of result().
    class PendingFrames {
    public:
        struct State;
        explicit PendingFrames(std::shared_ptr<State> state) : m_state(std::move(state)) {}

        // Waits for the pictures; CancellationError when the task was cancelled (or the caller
        // is), else the capture's error.
        asio::awaitable<std::vector<CapturedImage>> result() const;
        // Stops the captures still running; waiting callers then get CancellationError.
        void cancel() const;

    private:
        std::shared_ptr<State> m_state;
    };

    struct Deferred;

    std::vector<DisplayInfo> displays;
    std::vector<CapturedImage> frames;
    std::set<CleanDeskItem> cleanDesk;
    std::map<Variant, std::vector<CapturedImage>> variants;

    // The chosen displays (all, in the provider's order, without a list; display_not_found for
    // an unknown identifier), clean and, when asked and clean desk is on, as is, all at once.
    static asio::awaitable<FrozenScreen>
    capture(std::shared_ptr<CaptureProviding> provider,
            std::optional<std::vector<std::uint32_t>> displayIDs, CaptureSettings settings,
            std::set<CleanDeskItem> cleanDesk, bool asIsVariant);
    // Every display, clean; the as-is pictures come later from the returned task (none when
    // clean desk is off). A failed clean capture cancels the task.
    static asio::awaitable<Deferred>
    captureDeferringAsIs(std::shared_ptr<CaptureProviding> provider, CaptureSettings settings,
                         std::set<CleanDeskItem> cleanDesk);
    // The desktop-kept pictures, taken now; nothing while the as-is pictures are missing or when
    // nothing would be hidden.
    static asio::awaitable<std::optional<std::vector<CapturedImage>>>
    desktopKeptFrames(FrozenScreen frozen, std::shared_ptr<CaptureProviding> provider,
                      CaptureSettings settings);

    bool hasCleanDeskVariants() const;
    Variant resolved(Variant variant) const;
    const std::vector<CapturedImage>& framesOf(Variant variant) const;
    std::set<CleanDeskItem> items(Variant variant) const;
    // A copy with the variant's pictures in place; unchanged for clean or a wrong count.
    FrozenScreen adding(Variant variant, std::vector<CapturedImage> pictures) const;
    std::optional<CapturedImage> image(std::uint32_t displayID, Variant variant) const;
    // The region cut from the variant's pictures with the geometry of a live region capture.
    // Throws VornError.
    CapturedImage crop(const ScreenRect& rect, std::optional<std::int64_t> maxDimension,
                       Variant variant, std::string_view skippedReason) const;
    // The clean pictures' report with the items the variant leaves visible moved to skipped;
    // nothing without clean desk.
    std::optional<CleanDeskReport> cleanDeskReport(Variant variant,
                                                   std::string_view skippedReason) const;

    // One display picture with the variant's items.
    static CaptureRequest displayRequest(std::uint32_t displayID, const CaptureSettings& settings,
                                         std::set<CleanDeskItem> items);
};

struct FrozenScreen::Deferred {
    FrozenScreen frozen;
    std::optional<PendingFrames> asIs;
};

std::string_view rawValue(FrozenScreen::Variant variant);
std::optional<FrozenScreen::Variant> frozenScreenVariantFromRawValue(std::string_view raw);

} // namespace vorn

template <>
struct std::hash<vorn::FrozenScreen::Variant> {
    std::size_t operator()(vorn::FrozenScreen::Variant variant) const noexcept {
        return std::hash<std::string_view>()(vorn::rawValue(variant));
    }
};
