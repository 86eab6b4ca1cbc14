#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornVision/Sensitive/SensitiveKind.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// One hit of the sensitive-data detector in recognised lines: what it is, how sure the rule
// was, and the rectangles to cover. The preview is masked and never holds the value.
struct SensitiveFinding {
    // The part of one recognised line that a finding covers.
    struct Segment {
        std::int64_t lineIndex = 0;
        CharacterRange characterRange; // never empty
        PixelRect boundingBox;

        bool operator==(const Segment&) const = default;

        // The rectangle grown for drawing a redaction over it.
        PixelRect redactionBox() const;

        nlohmann::ordered_json toJSON() const;
        static Segment fromJSON(const JSONReader& in);
    };

    SensitiveKind kind = SensitiveKind::email;
    double confidence = 0; // 0 to 1
    PixelRect boundingBox;
    std::vector<Segment> segments; // one per line touched, in the order of the hit's text
    std::string preview;

    bool operator==(const SensitiveFinding&) const = default;

    // Any rectangle grown by a pad that scales with the text size (15 % of its smaller side,
    // whole pixels, at least 2), so that a redaction also hides antialiased edges. Not clamped
    // to the image.
    static PixelRect redactionRect(const PixelRect& rect);

    nlohmann::ordered_json toJSON() const;
    static SensitiveFinding fromJSON(const JSONReader& in);
};

// One hit of the sensitive-data detector in a plain string: positions in the whole string, one
// range per line the hit touches.
struct SensitiveTextMatch {
    SensitiveKind kind = SensitiveKind::email;
    double confidence = 0;
    std::vector<CharacterRange> characterRanges;
    std::string preview;

    bool operator==(const SensitiveTextMatch&) const = default;

    nlohmann::ordered_json toJSON() const;
    static SensitiveTextMatch fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::SensitiveFinding::Segment> {
    std::size_t operator()(const vorn::SensitiveFinding::Segment& segment) const noexcept;
};

template <>
struct std::hash<vorn::SensitiveFinding> {
    std::size_t operator()(const vorn::SensitiveFinding& finding) const noexcept;
};

template <>
struct std::hash<vorn::SensitiveTextMatch> {
    std::size_t operator()(const vorn::SensitiveTextMatch& match) const noexcept;
};
