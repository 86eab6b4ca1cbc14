#pragma once

#include "VornAutomation/WireEnum.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// How covered areas are drawn over.
enum class RedactionStyle { blur, pixelate, fill };

template <>
struct WireEnumTraits<RedactionStyle> {
    static constexpr RawValueTable<RedactionStyle, 3> rawValues{{
        {RedactionStyle::blur, "blur"},
        {RedactionStyle::pixelate, "pixelate"},
        {RedactionStyle::fill, "fill"},
    }};
};

// One area covered before an image was handed to a client, in that image's pixels.
struct Redaction {
    PixelRect rect{};
    // "manual", "text", "pattern", or the sensitive-data kind that automatic detection found.
    std::string kind{};
    // Where detection found it ("text" or "barcode"); absent for areas asked for explicitly.
    std::optional<std::string> source = std::nullopt;

    bool operator==(const Redaction&) const = default;
    nlohmann::ordered_json toJSON() const;
    static Redaction fromJSON(const JSONReader& in);
};

// An advisory note on a result that was produced all the same.
struct AnnotationWarning {
    std::string code{}; // snake_case
    std::optional<std::string> itemID = std::nullopt;
    std::string message{};
    std::optional<double> ratio = std::nullopt;
    std::optional<std::string> suggest = std::nullopt;

    bool operator==(const AnnotationWarning&) const = default;
    nlohmann::ordered_json toJSON() const;
    static AnnotationWarning fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<Redaction> = true;
template <>
inline constexpr bool isWireMessage<AnnotationWarning> = true;

} // namespace vorn
