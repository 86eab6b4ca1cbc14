#pragma once

#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/ImageSource.hpp"
#include "VornAutomation/SaveCopy.hpp"
#include "VornAutomation/WireCoding.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Image/ImageFormat.hpp"
#include "VornCore/JSON/JSONValue.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// One image file placed onto an annotated image.
struct AnnotateInsert {
    static constexpr std::size_t maxCount = 8;

    std::string path{};                            // absolute
    std::optional<PixelRect> rect = std::nullopt;  // in the spec's coordinates; absent: centred
    std::optional<double> opacity = std::nullopt;  // absent: fully opaque
    std::optional<double> rotation = std::nullopt; // degrees

    // Throws invalid_argument for the first fault, naming the entry by its position in the list.
    void validate(std::size_t index) const;

    bool operator==(const AnnotateInsert&) const = default;
    nlohmann::ordered_json toJSON() const;
    static AnnotateInsert fromJSON(const JSONReader& in);
};

// The params of "annotate". The markup spec travels as free JSON that its own reader decodes.
struct AnnotateParams {
    std::optional<SaveCopyRequest> saveTo = std::nullopt;
    ImageSource source{};
    JSONValue document{};
    std::optional<ImageFormat> format = std::nullopt;
    std::optional<bool> inlineImage = std::nullopt; // "inline" on the wire
    std::optional<std::int64_t> maxDimension = std::nullopt;
    std::optional<double> quality = std::nullopt;
    std::optional<bool> allowUnappliedRedactions = std::nullopt;
    // The size the spec's pixel coordinates were written for.
    std::optional<PixelSize> specPixelSize = std::nullopt;
    std::optional<std::vector<AnnotateInsert>> insert = std::nullopt;

    // Throws invalid_argument for the first faulty option, before the spec or the source is
    // looked at.
    void validateOptions() const;

    template <class T>
    T decodeDocument() const {
        return WireCoding::decodeValue<T>(document);
    }

    bool operator==(const AnnotateParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static AnnotateParams fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<AnnotateInsert> = true;
template <>
inline constexpr bool isWireMessage<AnnotateParams> = true;

} // namespace vorn
