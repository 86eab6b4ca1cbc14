#pragma once

#include "VornCore/Geometry/PixelRect.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vorn {

// One separate subject found in an image.
struct SubjectInstance {
    std::int64_t index = 0;   // its value in the label map: 1 and up (0 is background)
    double coverage = 0;      // its share of the label map's cells, 0 to 1
    PixelRect bounds;         // its cells' bounding box scaled to image pixels, fractions kept
    bool touchesEdge = false; // it owns a cell of the label map's first or last row or column

    bool operator==(const SubjectInstance&) const = default;
};

// The subjects of one image: a soft mask of all of them at the image's size, the separate
// instances, and the label map from which the mask of any choice of instances is made.
// Immutable; copy it and send it to any thread.
class SubjectMaskResult {
public:
    // Throws VornError invalid_argument when a buffer's size is not its width × height, or an
    // instance's index does not occur in the labels.
    SubjectMaskResult(std::int64_t width, std::int64_t height,
                      std::vector<SubjectInstance> instances, std::vector<std::uint8_t> mask,
                      std::vector<std::uint8_t> labels, std::int64_t labelWidth,
                      std::int64_t labelHeight);

    // Nothing found: no instances, an all-zero mask, an empty label map.
    static SubjectMaskResult empty(std::int64_t width, std::int64_t height);

    std::int64_t width() const { return m_width; }
    std::int64_t height() const { return m_height; }
    const std::vector<SubjectInstance>& instances() const { return m_instances; } // ascending index
    // width × height bytes, top row first: 0 background, 255 subject, between on soft edges.
    const std::vector<std::uint8_t>& mask() const { return m_mask; }
    // labelWidth × labelHeight bytes, top row first: the owning instance's index, 0 background.
    const std::vector<std::uint8_t>& labels() const { return m_labels; }
    std::int64_t labelWidth() const { return m_labelWidth; }
    std::int64_t labelHeight() const { return m_labelHeight; }

    std::vector<std::int64_t> allIndices() const;
    // What to keep when the user chose nothing: every instance clear of the edge, and those on
    // the edge that are no smaller than the largest of those.
    std::vector<std::int64_t> defaultIndices() const;
    // The summed coverage of the named instances; repeats count once, unknown indices nothing.
    double coverage(const std::vector<std::int64_t>& indices) const;
    // The soft mask of the named instances only, width × height bytes.
    std::vector<std::uint8_t> mask(const std::vector<std::int64_t>& including) const;

private:
    std::int64_t m_width;
    std::int64_t m_height;
    std::vector<SubjectInstance> m_instances;
    std::vector<std::uint8_t> m_mask;
    std::vector<std::uint8_t> m_labels;
    std::int64_t m_labelWidth;
    std::int64_t m_labelHeight;
};

} // namespace vorn

template <>
struct std::hash<vorn::SubjectInstance> {
    std::size_t operator()(const vorn::SubjectInstance& instance) const noexcept;
};
