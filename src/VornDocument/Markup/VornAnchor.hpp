#pragma once

#include "VornCore/Geometry/ScreenPoint.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornDocument/Coding/LenientStringEnum.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vorn {

class JSONReader;

// What an anchored position or region points at: text recognised in the image, an
// accessibility element of the captured screen, or a global screen point. Documents keep the
// anchor rather than pixels; a resolver turns it into a frame at the moment of use. A plain
// value compared and hashed over its case and every field.
class VornAnchor {
public:
    // How an anchor's text is compared with the recognised lines. The comparison itself, by
    // default without regard to case, belongs to the resolver. Written as its raw value;
    // lenient input may also use free spellings ("substring", "whole line").
    class TextMatch {
    public:
        enum Case : std::uint8_t {
            exact,    // whole words anywhere inside a recognised line
            contains, // any substring
            regex,    // an ICU regular expression, applied per line
            line,     // the whole recognised line
        };

        constexpr TextMatch(Case value) : m_case(value) {} // NOLINT: implicit by design
        constexpr TextMatch() = default;

        static const std::array<TextMatch, 4> allCases;

        static std::optional<TextMatch> fromRawValue(std::string_view rawValue);
        // The further spellings of lenient input, given already normalised text.
        static std::optional<TextMatch> lenientValue(std::string_view normalized);

        constexpr Case value() const { return m_case; }
        std::string_view rawValue() const;

        constexpr auto operator<=>(const TextMatch&) const = default;

    private:
        Case m_case = exact;
    };

    struct OCRQuery {
        std::string text;
        TextMatch match = TextMatch::exact;
        // A 0-based index among the matches in reading order; the resolver rejects a negative
        // one.
        int occurrence = 0;

        bool operator==(const OCRQuery&) const = default;
    };

    // An accessibility element described by any of its attributes; the strings are compared
    // without regard to case, and the role may be given with or without the "AX" prefix.
    struct AXQuery {
        std::optional<std::string> role;
        std::optional<std::string> title;
        std::optional<std::string> identifier;
        std::optional<std::string> value;
        // A 0-based index among the matching elements in tree order; absent counts as 0.
        std::optional<int> occurrence;

        bool operator==(const AXQuery&) const = default;

        // True when no attribute is given; the occurrence does not count, an empty string does.
        bool isEmpty() const;

        // The attributes only: the occurrence travels beside the query in an anchor.
        nlohmann::ordered_json toJSON() const;
        static AXQuery fromJSON(const JSONReader& in);
    };

    using Target = std::variant<OCRQuery, AXQuery, ScreenPoint>;

    static VornAnchor ocr(OCRQuery query) { return VornAnchor(std::move(query)); }
    static VornAnchor ocr(std::string text, TextMatch match = TextMatch::exact,
                          int occurrence = 0) {
        return VornAnchor(OCRQuery{std::move(text), match, occurrence});
    }
    static VornAnchor ax(AXQuery query) { return VornAnchor(std::move(query)); }
    static VornAnchor point(ScreenPoint screenPoint) { return VornAnchor(screenPoint); }

    const Target& target() const { return m_target; }
    const OCRQuery* ocrQuery() const { return std::get_if<OCRQuery>(&m_target); }
    const AXQuery* axQuery() const { return std::get_if<AXQuery>(&m_target); }
    const ScreenPoint* screenPoint() const { return std::get_if<ScreenPoint>(&m_target); }

    bool operator==(const VornAnchor&) const = default;

    // The keys of an anchor object: "ocr", "match", "occurrence", "ax", "point".
    static const FieldNames& fieldNames();

    nlohmann::ordered_json toJSON() const;
    // Reads an anchor object; an anchored position or region also reads its anchor keys from
    // its own object through this.
    static VornAnchor fromJSON(const JSONReader& in);
    // The anchor keys of an object whose unknown keys the caller has already checked.
    static VornAnchor fromAnchorKeys(const JSONReader& in);

private:
    explicit VornAnchor(Target target) : m_target(std::move(target)) {}

    Target m_target;
};

inline constexpr std::array<VornAnchor::TextMatch, 4> VornAnchor::TextMatch::allCases{
    exact, contains, regex, line};

template <>
struct LenientEnumTraits<VornAnchor::TextMatch> {
    static constexpr std::string_view typeName = "match mode";
    static constexpr RawValueTable<VornAnchor::TextMatch, 4> rawValues{{
        {VornAnchor::TextMatch::exact, "exact"},
        {VornAnchor::TextMatch::contains, "contains"},
        {VornAnchor::TextMatch::regex, "regex"},
        {VornAnchor::TextMatch::line, "line"},
    }};
    static std::optional<VornAnchor::TextMatch> lenientValue(std::string_view normalized) {
        return VornAnchor::TextMatch::lenientValue(normalized);
    }
};

} // namespace vorn

template <>
struct std::hash<vorn::VornAnchor::TextMatch> {
    std::size_t operator()(vorn::VornAnchor::TextMatch match) const noexcept {
        return std::hash<int>{}(static_cast<int>(match.value()));
    }
};

template <>
struct std::hash<vorn::VornAnchor> {
    std::size_t operator()(const vorn::VornAnchor& anchor) const noexcept;
};
