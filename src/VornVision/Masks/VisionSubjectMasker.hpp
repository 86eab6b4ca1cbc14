#pragma once

#include "VornVision/Masks/SubjectMasking.hpp"
#include "VornVision/VisionCall.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// One plane of a mask as an engine hands it over: rows possibly padded, one 8-bit or one
// 32-bit float component per pixel.
struct MaskPlane {
    enum class Format { oneComponent8, oneComponentFloat32, other };

    const std::uint8_t* data = nullptr;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::size_t bytesPerRow = 0;
    Format format = Format::oneComponent8;
};

// The label map read out of a label image.
struct LabelMap {
    std::vector<std::uint8_t> labels;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The subject masker. A value: every masks() call makes its own request, so calls may overlap.
class VisionSubjectMasker final : public SubjectMasking {
public:
    static constexpr VisionCall::Duration defaultTimeout = std::chrono::seconds(10);

    explicit VisionSubjectMasker(VisionCall::Duration timeout) : timeout(timeout) {}

    // The subjects of the image. Throws VornError invalid_argument "the image is empty" for an
    // image without pixels, the timeout VornError after `timeout`, internal_error when the
    // engine's mask cannot be read, CancellationError when cancelled.
    asio::awaitable<SubjectMaskResult> masks(platform::Image image) const override;

    // The plane as width × height bytes, rows unpadded; floats from 0 to 1 become 0 to 255,
    // clamped. Nothing when the plane has another size, no data or another format.
    static std::optional<std::vector<std::uint8_t>> bytes(const MaskPlane& plane,
                                                          std::int64_t width, std::int64_t height);

    // The first byte of every pixel of the label image; an empty map for an image without pixels.
    static LabelMap labelMap(const platform::Image& labelImage);

    // The requested instances that own at least one cell, in the order requested, with their
    // share of the cells, their bounds scaled to the image and whether they reach the map's edge.
    static std::vector<SubjectInstance> instances(const std::vector<std::int64_t>& indices,
                                                  const std::vector<std::uint8_t>& labels,
                                                  std::int64_t width, std::int64_t height,
                                                  std::int64_t imageWidth,
                                                  std::int64_t imageHeight);

    VisionCall::Duration timeout;
};

} // namespace vorn
