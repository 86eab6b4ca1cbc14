#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vorn {

class JSONReader;

// The size or aspect a Beautify frame aims at. The background grows around the padded image
// (which stays centred) until the frame has the target's aspect; a pixel target also scales the
// result to exactly that many pixels, downwards only unless upscaling is allowed.
// A plain value: copy it, compare it, send it to any thread.
struct CanvasSize {
    // A ratio only, such as 16 : 9; the output keeps the frame's own scale.
    struct Aspect {
        double width = 0;
        double height = 0;
        bool operator==(const Aspect&) const = default;
    };
    // An exact output size in pixels.
    struct Pixels {
        std::int64_t width = 0;
        std::int64_t height = 0;
        bool operator==(const Pixels&) const = default;
    };
    using Target = std::variant<Aspect, Pixels>;

    // The seven named sizes. The declaration order is the order of allCases and of every list
    // built from them.
    class Preset {
    public:
        enum Case : std::uint8_t { wide, standard, square, xPost, linkedIn, instagram, appStore };

        constexpr Preset(Case value) : m_case(value) {} // NOLINT: implicit by design

        static const std::array<Preset, 7> allCases;
        // Further spellings, already in the normalised form that resolve() compares.
        static const std::map<std::string, Preset, std::less<>>& aliases();

        // Exactly a raw value: case-sensitive, nothing trimmed.
        static std::optional<Preset> fromRawValue(std::string_view rawValue);
        // A loosely written name: trimmed, lower-cased, "_" and spaces read as "-", then looked
        // up among the raw values and the aliases.
        static std::optional<Preset> resolve(std::string_view name);

        constexpr Case value() const { return m_case; }
        std::string_view rawValue() const;
        // The name shown to people ("X/Twitter post").
        std::string_view name() const;
        Target target() const;

        constexpr bool operator==(const Preset&) const = default;

        nlohmann::ordered_json toJSON() const;
        static Preset fromJSON(const JSONReader& in);

    private:
        Case m_case;
    };

    // The largest pixel side a target may have.
    static constexpr std::int64_t maximumPixels = 32768;
    // The largest ratio between an aspect's two numbers.
    static constexpr double maximumAspectRatio = 100;

    CanvasSize(Target target, bool allowsUpscale = false);       // NOLINT
    CanvasSize(Preset preset, bool allowsUpscale = false);       // NOLINT
    CanvasSize(Preset::Case preset, bool allowsUpscale = false); // NOLINT

    Target target;
    // A pixel target may scale the result up; otherwise it only ever scales down.
    bool allowsUpscale = false;

    bool operator==(const CanvasSize&) const = default;

    bool isAspect() const { return std::holds_alternative<Aspect>(target); }
    bool isPixels() const { return std::holds_alternative<Pixels>(target); }
    // The target's two numbers, pixels as doubles.
    double targetWidth() const;
    double targetHeight() const;

    // The preset whose target is exactly this one (upscaling not compared): 16 : 9 is wide,
    // 32 : 18 is none.
    std::optional<Preset> preset() const;
    // Pixels in 1...32768 on both sides; an aspect with finite positive numbers whose larger
    // ratio is at most 100.
    bool isValid() const;
    // "16:9" for an aspect, "1600x900" for pixels.
    std::string text() const;

    // Whole numbers below a billion without a fraction ("16"); any other value in the shortest
    // text that reads back as the same double ("1.5").
    static std::string format(double value);
    // A preset name, a catalogue name, "W:H" or "W/H" for an aspect, "WxH", "W×H" or "W*H" for
    // pixels. None for any other text or for a size that is not valid.
    static std::optional<CanvasSize> parse(std::string_view text);
    // The refusal for a size text that parse() did not accept, listing every known name.
    static std::string unknownMessage(std::string_view name);

    nlohmann::ordered_json toJSON() const;
    // Strict: an object with "preset" (a raw value), "aspect" or "width" and "height", and an
    // optional "upscale". Lenient input also takes a size text or a [width, height] array,
    // preset and catalogue names in any spelling, and refuses unknown keys. An invalid size never
    // decodes.
    static CanvasSize fromJSON(const JSONReader& in);
};

inline constexpr std::array<CanvasSize::Preset, 7> CanvasSize::Preset::allCases{
    wide, standard, square, xPost, linkedIn, instagram, appStore,
};

// The form in which size and wallpaper names are compared: spaces and tabs trimmed from both
// ends (line breaks stay), lower-cased, every "_" and then every space turned into "-".
std::string normalizedCanvasName(std::string_view name);

} // namespace vorn

template <>
struct std::hash<vorn::CanvasSize> {
    std::size_t operator()(const vorn::CanvasSize& size) const noexcept;
};
