#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Canvas/CanvasBackground.hpp"
#include "VornDocument/Canvas/CanvasInset.hpp"
#include "VornDocument/Canvas/CanvasMark.hpp"
#include "VornDocument/Canvas/CanvasSize.hpp"
#include "VornDocument/Canvas/CanvasSubject.hpp"
#include "VornDocument/Canvas/CanvasWatermark.hpp"
#include "VornDocument/Canvas/Cutout.hpp"
#include "VornDocument/Markup/Shadow.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// The part of a document that framing reads and rewrites: the canvas's size, scale, cut-outs
// and lifted subject, which it only reads, and the crop and frame fields, which applying a look
// or a beautify request replaces. A document takes these fields out of itself, has them framed
// and puts them back; its items and everything else stay untouched. A plain value.
struct BeautifyFrame {
    // Read only.
    std::int64_t width = 0; // pixels of the uncut image
    std::int64_t height = 0;
    double scale = 1;                 // pixels per point; not above 0 or not finite counts as 1
    std::vector<Cutout> cutouts = {}; // pixels of the uncut image
    std::optional<CanvasSubject> subject = {}; // a lifted subject is never trimmed or balanced

    // Rewritten.
    std::optional<PixelRect> crop = {}; // on the cut image; absent means the whole image
    std::optional<CanvasBackground> background = {};
    double padding = 0;      // image pixels
    double cornerRadius = 0; // image pixels
    std::optional<Shadow> shadow = {};
    std::optional<CanvasSize> size = {};
    std::optional<CanvasMark> mark = {};
    std::optional<CanvasInset> inset = {};
    std::optional<double> grain = {}; // 0 to 0.2
    std::optional<CanvasWatermark> watermark = {};

    bool operator==(const BeautifyFrame&) const = default;

    // The scale to compute with: 1 in place of one that is not above 0 or not finite.
    double sanitizedScale() const;
    // The size of the cut image: the canvas size without cut-outs.
    PixelSize contentSize() const;
};

} // namespace vorn
