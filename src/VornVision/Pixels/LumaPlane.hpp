#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelRange.hpp"
#include "VornVision/Pixels/RGBAImage.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// The grey working copy of an image on which row and column analysis runs: one byte of
// brightness per pixel (0 black, 255 white), and, fixed when the plane is made, the sample
// columns that stand for a row, each row's sampled bytes, its contrast and its 64-bit FNV-1a
// hash. Sampling at most 384 columns makes a row comparison cost the same for any width.
// Immutable: any number of threads may read one plane at once.
class LumaPlane {
public:
    static constexpr int maximumSampleColumns = 384;

    // The plane of an image, colours composited over black; nothing for an image without
    // pixels in either direction.
    static std::optional<LumaPlane> fromImage(const platform::Image& image);
    // The same from premultiplied RGBA bytes already read, so a frame is read only once.
    static std::optional<LumaPlane> fromRGBA(const RGBAImage& image);

    // The plane of grey bytes the caller holds, row by row without gaps. The caller passes
    // exactly width × height bytes and non-negative sizes; nothing checks it.
    LumaPlane(int width, int height, std::vector<std::uint8_t> pixels);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    std::uint8_t pixel(int x, int y) const {
        return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                        static_cast<std::size_t>(x)];
    }
    const std::vector<int>& sampleColumns() const { return m_sampleColumns; }
    int sampleCount() const { return static_cast<int>(m_sampleColumns.size()); }
    // Row r's samples start at r × sampleCount().
    const std::vector<std::uint8_t>& samples() const { return m_samples; }
    const std::uint8_t* sampleRow(int row) const {
        return m_samples.data() +
               static_cast<std::size_t>(row) * static_cast<std::size_t>(sampleCount());
    }
    const std::vector<std::uint8_t>& contrast() const { return m_contrast; }
    const std::vector<std::uint64_t>& rowHash() const { return m_rowHash; }

    // Whether row `row` of this plane looks like row `otherRow` of `other` at the sample
    // columns: at most 4 % of the samples may differ by 13 or more. Both planes have the same
    // sample columns and both rows exist; nothing checks it.
    bool rowMatches(int row, int otherRow, const LumaPlane& other) const;

    // Each row's mean brightness in `bins` equal slices of the columns (all columns when none
    // are given); `values` holds height × bins bytes, row by row. Fewer bins are used when the
    // range is narrower than asked, and at least one. The range lies inside the plane.
    struct BinSignatures {
        int bins = 0;
        std::vector<std::uint8_t> values;
    };
    BinSignatures binSignatures(int bins, std::optional<PixelRange> columns = std::nullopt) const;

    // An 8-bit grey image of part of the plane; nothing when a range is empty or reaches
    // outside the plane.
    std::optional<platform::Image> image(PixelRange rows,
                                         std::optional<PixelRange> columns = std::nullopt) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
    std::vector<int> m_sampleColumns;
    std::vector<std::uint8_t> m_samples;
    std::vector<std::uint8_t> m_contrast;
    std::vector<std::uint64_t> m_rowHash;
};

} // namespace vorn
