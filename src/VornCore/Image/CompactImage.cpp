#include "VornCore/Image/CompactImage.hpp"

#include "Platform/Concurrency/ConcurrentLoop.hpp"

#include <lz4.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>

namespace vorn {

namespace {

constexpr std::size_t bandBytes = 2'097'152;

} // namespace

std::shared_ptr<CompactImage> CompactImage::make(const platform::Image& source) {
    const std::uint8_t* pixels = source.pixels();
    const std::size_t bytesPerRow = source.stride();
    const int height = source.height();
    const std::size_t total = bytesPerRow * static_cast<std::size_t>(height);
    if (pixels == nullptr || total == 0 || source.byteCount() < total) return nullptr;
    // LZ4 measures buffers in int; a band is at most one row past 2 MiB, and Image keeps rows
    // below 2^31 bytes, but a band of several rows must stay below that too.
    if (bytesPerRow > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;

    try {
        std::shared_ptr<CompactImage> compact(new CompactImage());
        compact->m_width = source.width();
        compact->m_height = height;
        compact->m_format = source.format();
        compact->m_bytesPerRow = bytesPerRow;
        compact->m_colorSpace = source.colorSpace();

        const std::size_t rowsPerBand = bytesPerRow <= bandBytes ? bandBytes / bytesPerRow : 1;
        const std::size_t rows = static_cast<std::size_t>(height);
        const std::size_t bandCount = (rows + rowsPerBand - 1) / rowsPerBand;
        const std::size_t slotBytes = rowsPerBand * bytesPerRow;
        const auto scratch = std::make_unique_for_overwrite<std::uint8_t[]>(slotBytes * bandCount);
        // Each band writes only its own size: negative means kept raw.
        std::vector<long long> sizes(bandCount, 0);
        platform::concurrentPerform(bandCount, [&](std::size_t band) {
            const std::size_t first = band * rowsPerBand;
            const std::size_t end = std::min(first + rowsPerBand, rows);
            const auto raw = static_cast<int>((end - first) * bytesPerRow);
            const auto* input = reinterpret_cast<const char*>(pixels + first * bytesPerRow);
            auto* slot = reinterpret_cast<char*>(scratch.get() + band * slotBytes);
            // A capacity of the raw length makes LZ4 give 0 when the result would not be smaller.
            const int packed = LZ4_compress_default(input, slot, raw, raw);
            if (packed > 0) {
                sizes[band] = packed;
            } else {
                std::memcpy(slot, input, static_cast<std::size_t>(raw));
                sizes[band] = -static_cast<long long>(raw);
            }
        });

        std::size_t offset = 0;
        compact->m_bands.reserve(bandCount);
        for (std::size_t band = 0; band < bandCount; ++band) {
            const std::size_t first = band * rowsPerBand;
            const auto length =
                static_cast<std::size_t>(sizes[band] < 0 ? -sizes[band] : sizes[band]);
            compact->m_bands.push_back({static_cast<int>(first),
                                        static_cast<int>(std::min(first + rowsPerBand, rows)),
                                        offset, length, sizes[band] < 0});
            offset += length;
        }
        compact->m_compressedByteCount = offset;
        compact->m_bytes.resize(std::max<std::size_t>(offset, 1));
        for (std::size_t band = 0; band < bandCount; ++band) {
            const Band& b = compact->m_bands[band];
            std::memcpy(compact->m_bytes.data() + b.offset, scratch.get() + band * slotBytes,
                        b.length);
        }
        return compact;
    } catch (const std::exception&) {
        return nullptr; // out of memory or no threads: the image simply cannot be made compact
    }
}

std::optional<platform::Image> CompactImage::image() const {
    const std::lock_guard lock(m_mutex);
    if (m_purged) return std::nullopt;
    try {
        platform::Image out(m_width, m_height, m_format, m_colorSpace);
        if (out.stride() != m_bytesPerRow) return std::nullopt;
        std::uint8_t* pixels = out.mutablePixels();
        std::atomic<bool> failed = false;
        platform::concurrentPerform(m_bands.size(), [&](std::size_t index) {
            const Band& band = m_bands[index];
            const std::size_t raw =
                static_cast<std::size_t>(band.endRow - band.firstRow) * m_bytesPerRow;
            std::uint8_t* target = pixels + static_cast<std::size_t>(band.firstRow) * m_bytesPerRow;
            const std::uint8_t* input = m_bytes.data() + band.offset;
            if (band.stored) {
                std::memcpy(target, input, raw);
                return;
            }
            const int decoded = LZ4_decompress_safe(
                reinterpret_cast<const char*>(input), reinterpret_cast<char*>(target),
                static_cast<int>(band.length), static_cast<int>(raw));
            if (decoded < 0 || static_cast<std::size_t>(decoded) != raw) failed = true;
        });
        if (failed) return std::nullopt;
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool CompactImage::isPurged() const {
    const std::lock_guard lock(m_mutex);
    return m_purged;
}

void CompactImage::purge() {
    const std::lock_guard lock(m_mutex);
    m_purged = true;
    std::vector<std::uint8_t>().swap(m_bytes); // gives the memory back, not just the size
}

int CompactImage::bitsPerComponent() const {
    return m_format == platform::PixelFormat::rgba64Premultiplied ? 16 : 8;
}

int CompactImage::bitsPerPixel() const { return platform::bytesPerPixel(m_format) * 8; }

} // namespace vorn
