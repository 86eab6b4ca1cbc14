#pragma once

#include "Platform/Image/Image.hpp"
#include "VornDocument/Canvas/CanvasSubject.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornRender/RenderTypes.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vorn {

// Lifting a document's subject off its background: the mask format (8-bit grey, one byte per
// pixel, rows top to bottom without padding; 255 keeps, 0 removes) and applying a mask with a
// soft or sharp edge. Every function may be called from any thread; the one-entry cache of the
// last masking has its own mutex, held only for the lookup and the store.
class SubjectMaskCompositor {
public:
    SubjectMaskCompositor() = delete;

    // The image a render draws: the original with the canvas subject's mask applied, or the
    // original with one "missing_asset" warning when the mask is missing or does not fit.
    static std::pair<platform::Image, std::vector<RenderWarning>>
    applying(const Document& document, const platform::Image& original,
             const RenderOptions& options);

    // The image cut to the mask (outside the subject fully transparent), or none when the
    // sizes differ or drawing fails. The same image and mask objects with the same edge give
    // the cached result of the previous call.
    static std::optional<platform::Image>
    masked(const platform::Image& image, const platform::Image& mask, CanvasSubject::Edge edge);

    // A grey mask image over the first width × height bytes; none for a size that is not
    // positive or too few bytes.
    static std::optional<platform::Image> grayImage(const std::vector<std::uint8_t>& bytes,
                                                    std::int64_t width, std::int64_t height);

    // The mask bytes of any image (a colour image is read as its grey over black); none for an
    // image without pixels.
    static std::optional<std::vector<std::uint8_t>> bytes(const platform::Image& image);

    // The steep curve of the sharp edge: 0 up to 112, 255 from 144, linear between.
    static std::uint8_t sharpLevel(std::uint8_t level);
};

} // namespace vorn
