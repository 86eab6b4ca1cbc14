#pragma once

#include "Platform/Image/Image.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vorn {

// Keeps a large decoded image in memory in compressed form and gives back a full image on
// request. The pixel rows are cut into bands of about 2 MiB, compressed with LZ4 in parallel
// and packed back to back in one buffer of exactly the compressed size; a band that LZ4 cannot
// shrink is kept raw, never dropped.
//
// Purging. The compressed bytes are meant to live in memory that the system may take back when
// it runs short. Linux has no such memory whose loss a process can detect reliably, so the bytes
// sit in ordinary memory and nothing discards them behind the owner's back. Their loss is
// instead requested: purge() drops the compressed bytes, whoever notices memory pressure calls
// it, and from then on the instance is one whose memory was reclaimed: isPurged() is true and
// image() gives nothing, on that call and every later one, so the owner drops the entry at its
// next look. No decoded copy is ever kept here (each image() call decodes into pixels that
// belong to the image it returns), so there is nothing smaller to give up first.
//
// One instance is shared, never copied. image(), isPurged() and purge() may be called from any
// thread; they serialise on the instance's own lock. The accessors read values fixed at
// creation and need no lock.
class CompactImage {
public:
    // Nothing for a null or empty image. Throws nothing: running out of memory also gives
    // nothing.
    static std::shared_ptr<CompactImage> make(const platform::Image& image);

    CompactImage(const CompactImage&) = delete;
    CompactImage& operator=(const CompactImage&) = delete;

    // A new image with the stored pixels, format and colour space, owning its pixels; nothing
    // once purged, or when memory runs out or a band fails to decode.
    std::optional<platform::Image> image() const;
    bool isPurged() const;
    // Drops the compressed bytes; see above.
    void purge();

    int width() const { return m_width; }
    int height() const { return m_height; }
    platform::PixelFormat format() const { return m_format; }
    int bitsPerComponent() const;
    int bitsPerPixel() const;
    std::size_t bytesPerRow() const { return m_bytesPerRow; }
    const platform::ColorSpace& colorSpace() const { return m_colorSpace; }
    // The size of the compressed form as made: the sum of the bands' lengths.
    std::size_t compressedByteCount() const { return m_compressedByteCount; }
    std::size_t decodedByteCount() const {
        return m_bytesPerRow * static_cast<std::size_t>(m_height);
    }

private:
    struct Band {
        int firstRow = 0;
        int endRow = 0;         // exclusive
        std::size_t offset = 0; // in m_bytes
        std::size_t length = 0;
        bool stored = false; // kept raw
    };

    CompactImage() = default;

    int m_width = 0;
    int m_height = 0;
    platform::PixelFormat m_format = platform::PixelFormat::argb32Premultiplied;
    std::size_t m_bytesPerRow = 0;
    platform::ColorSpace m_colorSpace;
    std::size_t m_compressedByteCount = 0;
    std::vector<Band> m_bands;

    mutable std::mutex m_mutex;
    std::vector<std::uint8_t> m_bytes; // guarded by m_mutex
    bool m_purged = false;             // guarded by m_mutex
};

} // namespace vorn
