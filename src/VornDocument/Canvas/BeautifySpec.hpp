#pragma once

#include "VornDocument/Canvas/BeautifyAnalysis.hpp"
#include "VornDocument/Canvas/BeautifyFrame.hpp"
#include "VornDocument/Canvas/BeautifyLook.hpp"
#include "VornDocument/Canvas/CanvasBackground.hpp"
#include "VornDocument/Canvas/CanvasMark.hpp"
#include "VornDocument/Canvas/CanvasSize.hpp"
#include "VornDocument/Canvas/SubjectRequest.hpp"
#include "VornDocument/Canvas/WatermarkChoice.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"
#include "VornDocument/Markup/Shadow.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace vorn {

class JSONReader;

// A beautify request as agents, the command line and the annotation spec state it: frame this
// image, optionally starting from a saved look (`lookName`, resolved into `base` by the caller)
// and overriding any of its choices. Lengths are pixels of the canvas; the look it turns into
// holds points. A plain value.
struct BeautifySpec {
    // The request's shadow: the look's own (or the standard 28-point one where the request asks
    // for a shadow), none, a radius in pixels, or a shadow used exactly as given.
    class ShadowChoice {
    public:
        struct Standard {
            bool operator==(const Standard&) const = default;
        };
        struct None {
            bool operator==(const None&) const = default;
        };
        struct Radius {
            double pixels = 0;
            bool operator==(const Radius&) const = default;
        };
        struct Custom {
            Shadow shadow;
            bool operator==(const Custom&) const = default;
        };

        ShadowChoice() = default;
        static ShadowChoice standard() { return {}; }
        static ShadowChoice none() { return ShadowChoice(None{}); }
        static ShadowChoice radius(double pixels) { return ShadowChoice(Radius{pixels}); }
        static ShadowChoice custom(Shadow shadow) { return ShadowChoice(Custom{shadow}); }

        bool isStandard() const { return std::holds_alternative<Standard>(m_value); }
        bool isNone() const { return std::holds_alternative<None>(m_value); }
        std::optional<double> radiusValue() const;
        std::optional<Shadow> customShadow() const;

        bool operator==(const ShadowChoice&) const = default;

    private:
        using Value = std::variant<Standard, None, Radius, Custom>;
        explicit ShadowChoice(Value value) : m_value(value) {}

        Value m_value;
    };

    // Every field but `base`; a missing `given` is worked out from the values.
    struct Parameters {
        bool isEnabled = true;
        std::optional<CanvasBackground> background = {};
        bool removesBackground = false;
        std::optional<double> padding = {};
        std::optional<double> cornerRadius = {};
        ShadowChoice shadow = {};
        std::optional<CanvasSize> size = {};
        std::optional<bool> upscale = {};
        std::optional<bool> trim = {};
        std::optional<CanvasMark> mark = {};
        std::optional<bool> balance = {};
        bool match = false;
        std::optional<std::string> lookName = {};
        std::optional<double> inset = {};
        std::optional<RGBAColor> insetColor = {};
        std::optional<double> grain = {};
        std::optional<WatermarkChoice> watermark = {};
        std::optional<SubjectRequest> subject = {};
        std::optional<std::set<std::string>> given = {};
    };

    explicit BeautifySpec(bool isEnabled);
    explicit BeautifySpec(Parameters parameters);

    bool isEnabled;
    std::optional<CanvasBackground> background;
    bool removesBackground = false;
    std::optional<double> padding;      // pixels; absent with "padding" given means automatic
    std::optional<double> cornerRadius; // pixels
    ShadowChoice shadow;
    std::optional<CanvasSize> size;
    std::optional<bool> upscale; // overrides the size's allowsUpscale
    std::optional<bool> trim;    // trim transparent edges
    std::optional<CanvasMark> mark;
    std::optional<bool> balance;
    bool match = false; // match the background to the image
    std::optional<std::string> lookName;
    std::optional<BeautifyLook> base; // the saved look found for lookName
    std::optional<double> inset;      // pixels; 0 means none
    std::optional<RGBAColor> insetColor;
    std::optional<double> grain; // 0...0.2 once the look is built
    std::optional<WatermarkChoice> watermark;
    std::optional<SubjectRequest> subject;
    // The field names the request states, so that naming a field without a value (automatic
    // padding, no size, no mark, the standard shadow) can override a base look.
    std::set<std::string> given;

    bool operator==(const BeautifySpec&) const = default;

    // The keys of the object form; the first five name the background.
    static const FieldNames& fieldNames();
    // Other spellings of the keys ("theme", "radius", "removeBg"…), each to the key it stands
    // for; the annotation input renames them before decoding.
    static const std::map<std::string, std::string>& synonyms();

    // Whether transparent edges are trimmed: the request's choice, else the base look's, else
    // yes; never for a disabled request.
    bool trims() const;
    // Whether applying reads the image's pixels.
    bool needsAnalysis() const;
    // The look the request describes for a canvas of this many pixels per point.
    BeautifyLook look(double scale) const;
    // The request starting from the given saved look.
    BeautifySpec resolving(BeautifyLook look) const;
    // The subject lift the request asks for, directly or through its base look.
    std::optional<SubjectRequest> subjectRequest() const;

    // The frame with the request applied: unchanged when disabled; otherwise the look at the
    // canvas scale, then a custom shadow, the inset colour and a custom watermark as given.
    BeautifyFrame applied(BeautifyFrame frame, const BeautifyAnalysis& analysis) const;
    BeautifyFrame applied(BeautifyFrame frame, std::optional<PixelRect> opaqueBounds) const;
    // The same on a document, with the look's brand logo fetched from `brand` (which may be
    // null) as the look's own application does: a disabled request gives the document back
    // with no asset files and no warnings.
    BeautifyLook::Application applying(Document document, const BeautifyAnalysis& analysis,
                                       const BrandAssetResolving* brand) const;

    // false for a disabled request, else an object of the stated fields.
    nlohmann::ordered_json toJSON() const;
    // A Boolean, an on/off word, "match", a background, or an object of fieldNames().
    static BeautifySpec fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::BeautifySpec::ShadowChoice> {
    std::size_t operator()(const vorn::BeautifySpec::ShadowChoice& choice) const noexcept;
};

template <>
struct std::hash<vorn::BeautifySpec> {
    std::size_t operator()(const vorn::BeautifySpec& spec) const noexcept;
};
