#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornDocument/Canvas/CanvasBackground.hpp"
#include "VornDocument/Canvas/CanvasBorder.hpp"
#include "VornDocument/Canvas/CanvasInset.hpp"
#include "VornDocument/Canvas/CanvasMark.hpp"
#include "VornDocument/Canvas/CanvasSize.hpp"
#include "VornDocument/Canvas/CanvasSubject.hpp"
#include "VornDocument/Canvas/CanvasWatermark.hpp"
#include "VornDocument/Canvas/Cutout.hpp"
#include "VornDocument/Canvas/CutoutMap.hpp"
#include "VornDocument/Canvas/EdgeEffect.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Shadow.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vorn {

class JSONReader;

// The canvas of a document: the captured image's size in pixels and its scale, the frame drawn
// around it, and the strips cut out of it. Items and the crop live in the image after the
// cut-outs (contentSize); width and height are the uncut image's. Reading keeps grain within
// 0...0.2 and checks nothing else: validation reports sizes and ranges. A plain value, copied
// on every edit.
struct DocumentCanvas {
    using Background = CanvasBackground;

    std::int64_t width = 0;
    std::int64_t height = 0;
    double scale = 1; // pixels per point
    std::optional<Background> background{};
    double padding = 0;
    double cornerRadius = 0;
    std::optional<Shadow> shadow{};
    std::vector<Cutout> cutouts{}; // in uncut pixels
    std::optional<CanvasBorder> border{};
    std::optional<EdgeEffect> edgeEffect{};
    std::optional<CanvasSize> size{};
    std::optional<CanvasMark> mark{};
    std::optional<CanvasInset> inset{};
    std::optional<double> grain{}; // above 0, at most 0.2
    std::optional<CanvasWatermark> watermark{};
    std::optional<CanvasSubject> subject{};

    static constexpr double maximumGrain = 0.2;

    // The sixteen member names, for the refusal of unknown ones.
    static const FieldNames& fieldNames();

    PixelSize pixelSize() const { return {width, height}; }
    void setPixelSize(PixelSize newSize) {
        width = newSize.width;
        height = newSize.height;
    }
    PixelRect bounds() const;
    CutoutMap cutoutMap() const { return CutoutMap(cutouts, pixelSize()); }
    PixelSize contentSize() const;
    // Where items live: the image after the cut-outs, at the origin.
    PixelRect contentBounds() const;

    bool hasLiftedSubject() const { return subject.has_value(); }
    bool usesSchema5Fields() const { return watermark || subject; }
    bool usesSchema4Fields() const { return inset || grain; }
    // Size or mark set, or a wallpaper background.
    bool usesSchema3Fields() const;
    bool usesSchema2Fields() const { return !cutouts.empty() || border || edgeEffect; }

    bool operator==(const DocumentCanvas&) const = default;

    // width, height and scale always; padding and cornerRadius only when not 0, cutouts only
    // when not empty, every optional only when present. Throws invalid_argument for a number
    // that is not finite.
    nlohmann::ordered_json toJSON() const;
    // Absent and null members take their defaults; a background of "none" (any case) is no
    // background; a grain of 0 is no grain, one outside 0...0.2 fails. Lenient reading refuses
    // unknown members and points a "crop" to the top level.
    static DocumentCanvas fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::DocumentCanvas> {
    std::size_t operator()(const vorn::DocumentCanvas& canvas) const noexcept;
};
