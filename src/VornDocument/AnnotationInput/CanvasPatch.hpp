#pragma once

#include "VornDocument/Canvas/WatermarkChoice.hpp"
#include "VornDocument/Document/DocumentCanvas.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

class JSONReader;

// How a markup spec changes a document canvas: for each setting nothing (leave it), a new
// value, or, for the settings that can be switched off, a removal. A removal always wins over
// a value set beside it. A plain value.
struct CanvasPatch {
    std::optional<std::int64_t> width{};
    std::optional<std::int64_t> height{};
    std::optional<double> scale{};
    std::optional<DocumentCanvas::Background> background{};
    bool removesBackground = false;
    std::optional<double> padding{};
    std::optional<double> cornerRadius{};
    std::optional<Shadow> shadow{};
    std::optional<std::vector<Cutout>> cutouts{}; // an empty list clears the bands
    std::optional<CanvasBorder> border{};
    bool removesBorder = false;
    std::optional<EdgeEffect> edgeEffect{};
    bool removesEdgeEffect = false;
    std::optional<CanvasSize> size{};
    bool removesSize = false;
    std::optional<CanvasMark> mark{};
    bool removesMark = false;
    std::optional<CanvasInset> inset{};
    bool removesInset = false;
    std::optional<double> grain{}; // a fraction from 0 to 1 once read
    bool removesGrain = false;
    std::optional<WatermarkChoice> watermark{}; // off removes; brand is resolved before applying
    std::optional<CanvasSubject> subject{};
    bool removesSubject = false;

    bool isEmpty() const { return *this == CanvasPatch{}; }

    // The canvas with the patch applied; nothing else of it changes. A brand watermark choice
    // that reaches this point leaves the canvas's watermark as it is. Never fails.
    DocumentCanvas applied(DocumentCanvas canvas) const;

    bool operator==(const CanvasPatch&) const = default;

    // Removals are written as "none"; what this writes reads back as the same patch.
    nlohmann::ordered_json toJSON() const;
    // Null, false, and "none", "off", "no" or "free" in any case remove a setting that can be
    // switched off (the background only by null or "none"); a null "cutouts" clears the bands
    // and a single band object is a list of one; a grain above 1 is a percentage. Lenient
    // reading refuses unknown keys and points a "crop" to the top level.
    static CanvasPatch fromJSON(const JSONReader& in);
};

} // namespace vorn
