#include "Platform/ImageIO/Exif.hpp"

#include <cmath>
#include <cstring>

namespace vorn::platform::exif {

namespace {

constexpr std::uint16_t tagImageDescription = 0x010E;
constexpr std::uint16_t tagOrientation = 0x0112;
constexpr std::uint16_t tagXResolution = 0x011A;
constexpr std::uint16_t tagYResolution = 0x011B;
constexpr std::uint16_t tagResolutionUnit = 0x0128;
constexpr std::uint16_t tagExifIFD = 0x8769;
constexpr std::uint16_t tagGPSIFD = 0x8825;
constexpr std::uint16_t tagMakerNote = 0x927C;

constexpr std::uint16_t typeShort = 3;
constexpr std::uint16_t typeLong = 4;
constexpr std::uint16_t typeRational = 5;

std::size_t typeSize(std::uint16_t type) {
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
    case 11:
    case 13:
        return 4;
    case 5:
    case 10:
    case 12:
        return 8;
    default:
        return 0;
    }
}

// A view of the block with bounds-checked, byte-order-aware access. Offsets are relative to
// the byte-order mark, as EXIF defines them.
class Block {
public:
    static std::optional<Block> open(std::span<std::uint8_t> bytes) {
        if (bytes.size() < 8) return std::nullopt;
        Block block(bytes);
        if (bytes[0] == 'I' && bytes[1] == 'I')
            block.m_little = true;
        else if (bytes[0] == 'M' && bytes[1] == 'M')
            block.m_little = false;
        else
            return std::nullopt;
        if (block.u16(2) != 42) return std::nullopt;
        return block;
    }

    bool has(std::size_t offset, std::size_t length) const {
        return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }
    std::uint32_t u16(std::size_t at) const {
        if (!has(at, 2)) return 0;
        return m_little ? m_bytes[at] | (m_bytes[at + 1] << 8)
                        : (m_bytes[at] << 8) | m_bytes[at + 1];
    }
    std::uint32_t u32(std::size_t at) const {
        if (!has(at, 4)) return 0;
        return m_little ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
    }
    void put16(std::size_t at, std::uint32_t value) {
        if (!has(at, 2)) return;
        const std::uint8_t hi = static_cast<std::uint8_t>(value >> 8),
                           lo = static_cast<std::uint8_t>(value);
        m_bytes[at] = m_little ? lo : hi;
        m_bytes[at + 1] = m_little ? hi : lo;
    }
    void put32(std::size_t at, std::uint32_t value) {
        put16(m_little ? at : at + 2, value & 0xffff);
        put16(m_little ? at + 2 : at, value >> 16);
    }

    std::uint32_t firstIFD() const { return u32(4); }

    // The offset of the entry for `tag` in the directory at `ifd`, or 0.
    std::size_t entry(std::size_t ifd, std::uint16_t tag) const {
        if (ifd == 0 || !has(ifd, 2)) return 0;
        const std::size_t count = u16(ifd);
        if (!has(ifd + 2, count * 12)) return 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = ifd + 2 + i * 12;
            if (u16(at) == tag) return at;
        }
        return 0;
    }

    // Where an entry's value bytes lie, when they lie inside the block.
    std::optional<std::pair<std::size_t, std::size_t>> value(std::size_t entryAt) const {
        const std::size_t size = typeSize(static_cast<std::uint16_t>(u16(entryAt + 2)));
        const std::uint64_t count = u32(entryAt + 4);
        if (size == 0 || count > m_bytes.size()) return std::nullopt;
        const std::size_t length = static_cast<std::size_t>(count) * size;
        const std::size_t at = length <= 4 ? entryAt + 8 : u32(entryAt + 8);
        if (!has(at, length)) return std::nullopt;
        return std::make_pair(at, length);
    }

    std::optional<std::uint32_t> integer(std::size_t ifd, std::uint16_t tag) const {
        const std::size_t at = entry(ifd, tag);
        if (at == 0 || u32(at + 4) < 1) return std::nullopt;
        const auto type = u16(at + 2);
        if (type == typeShort) return u16(at + 8);
        if (type == typeLong) return u32(at + 8);
        return std::nullopt;
    }

    std::optional<double> rational(std::size_t ifd, std::uint16_t tag) const {
        const std::size_t at = entry(ifd, tag);
        if (at == 0 || u16(at + 2) != typeRational) return std::nullopt;
        const auto place = value(at);
        if (!place) return std::nullopt;
        const double denominator = u32(place->first + 4);
        if (denominator == 0) return std::nullopt;
        return u32(place->first) / denominator;
    }

    // Zeroes the value bytes stored outside the entry; they would otherwise linger in the
    // file after the entry is gone.
    void zeroValue(std::size_t entryAt) {
        const auto place = value(entryAt);
        if (place && place->second > 4)
            std::memset(m_bytes.data() + place->first, 0, place->second);
    }

    // Removes an entry by moving the later entries up; the freed slot is zeroed.
    void removeEntry(std::size_t ifd, std::size_t entryAt) {
        const std::size_t count = u16(ifd);
        const std::size_t end = ifd + 2 + count * 12 + 4; // entries and the next-directory link
        if (!has(ifd, end - ifd) || entryAt < ifd + 2) return;
        std::memmove(m_bytes.data() + entryAt, m_bytes.data() + entryAt + 12, end - entryAt - 12);
        std::memset(m_bytes.data() + end - 12, 0, 12);
        put16(ifd, static_cast<std::uint32_t>(count - 1));
    }

    // Zeroes a whole sub-directory with its out-of-line values.
    void zeroDirectory(std::size_t ifd) {
        if (ifd == 0 || !has(ifd, 2)) return;
        const std::size_t count = u16(ifd);
        if (!has(ifd, 2 + count * 12 + 4)) return;
        for (std::size_t i = 0; i < count; ++i) zeroValue(ifd + 2 + i * 12);
        std::memset(m_bytes.data() + ifd, 0, 2 + count * 12 + 4);
    }

    void setInteger(std::size_t ifd, std::uint16_t tag, std::uint32_t number) {
        const std::size_t at = entry(ifd, tag);
        if (at == 0) return;
        if (u16(at + 2) == typeShort)
            put16(at + 8, number);
        else if (u16(at + 2) == typeLong)
            put32(at + 8, number);
    }

    void setRational(std::size_t ifd, std::uint16_t tag, double number) {
        const std::size_t at = entry(ifd, tag);
        if (at == 0 || u16(at + 2) != typeRational) return;
        const auto place = value(at);
        if (!place) return;
        put32(place->first, static_cast<std::uint32_t>(std::lround(number * 1000)));
        put32(place->first + 4, 1000);
    }

    std::span<std::uint8_t> bytes() const { return m_bytes; }

private:
    explicit Block(std::span<std::uint8_t> bytes) : m_bytes(bytes) {}
    std::span<std::uint8_t> m_bytes;
    bool m_little = true;
};

std::vector<std::uint8_t> copy(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

std::optional<Block> view(std::vector<std::uint8_t>& bytes) { return Block::open(bytes); }

} // namespace

std::optional<int> orientation(std::span<const std::uint8_t> tiff) {
    auto bytes = copy(tiff);
    const auto block = view(bytes);
    if (!block) return std::nullopt;
    const auto value = block->integer(block->firstIFD(), tagOrientation);
    if (!value || *value < 1 || *value > 8) return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<double> dpi(std::span<const std::uint8_t> tiff) {
    auto bytes = copy(tiff);
    const auto block = view(bytes);
    if (!block) return std::nullopt;
    const auto ifd = block->firstIFD();
    const auto x = block->rational(ifd, tagXResolution);
    if (!x || !std::isfinite(*x) || *x <= 0) return std::nullopt;
    const auto unit = block->integer(ifd, tagResolutionUnit).value_or(2);
    if (unit == 3) return *x * 2.54;
    if (unit == 2) return *x;
    return std::nullopt; // unit 1: no absolute unit
}

std::optional<std::string> imageDescription(std::span<const std::uint8_t> tiff) {
    auto bytes = copy(tiff);
    const auto block = view(bytes);
    if (!block) return std::nullopt;
    const std::size_t at = block->entry(block->firstIFD(), tagImageDescription);
    if (at == 0 || block->u16(at + 2) != 2) return std::nullopt;
    const auto place = block->value(at);
    if (!place) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(bytes.data() + place->first), place->second);
    if (const auto end = text.find('\0'); end != std::string::npos) text.resize(end);
    return text;
}

std::optional<std::vector<std::uint8_t>> preparedForWriting(std::span<const std::uint8_t> tiff,
                                                            std::optional<double> newDPI) {
    auto bytes = copy(tiff);
    auto block = view(bytes);
    if (!block) return std::nullopt;
    const std::size_t ifd0 = block->firstIFD();
    if (!block->has(ifd0, 2)) return std::nullopt;

    if (const std::size_t gps = block->entry(ifd0, tagGPSIFD); gps != 0) {
        block->zeroDirectory(block->u32(gps + 8));
        block->removeEntry(ifd0, gps);
    }
    if (const std::size_t exifEntry = block->entry(ifd0, tagExifIFD); exifEntry != 0) {
        const std::size_t exifIFD = block->u32(exifEntry + 8);
        if (const std::size_t note = block->entry(exifIFD, tagMakerNote); note != 0) {
            block->zeroValue(note);
            block->removeEntry(exifIFD, note);
        }
    }
    block->setInteger(ifd0, tagOrientation, 1);
    if (newDPI) {
        block->setRational(ifd0, tagXResolution, *newDPI);
        block->setRational(ifd0, tagYResolution, *newDPI);
        block->setInteger(ifd0, tagResolutionUnit, 2);
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>>
withoutImageDescription(std::span<const std::uint8_t> tiff) {
    auto bytes = copy(tiff);
    auto block = view(bytes);
    if (!block) return std::nullopt;
    const std::size_t ifd0 = block->firstIFD();
    if (const std::size_t at = block->entry(ifd0, tagImageDescription); at != 0) {
        block->zeroValue(at);
        block->removeEntry(ifd0, at);
    }
    return bytes;
}

std::vector<std::uint8_t> minimal(double dpiValue) {
    // Little-endian header, one directory of four entries, then the two rationals.
    // Sized once, then filled: g++ 12 at -O3 takes a braced list grown by resize for an
    // overflow.
    std::vector<std::uint8_t> bytes(8 + 2 + 4 * 12 + 4 + 16, 0);
    const std::uint8_t header[] = {'I', 'I', 42, 0, 8, 0, 0, 0};
    std::memcpy(bytes.data(), header, sizeof header);
    auto block = view(bytes);
    const std::size_t ifd = 8;
    const std::size_t rationals = ifd + 2 + 4 * 12 + 4;
    block->put16(ifd, 4);
    const auto put = [&](int index, std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        const std::size_t at = ifd + 2 + static_cast<std::size_t>(index) * 12;
        block->put16(at, tag);
        block->put16(at + 2, type);
        block->put32(at + 4, 1);
        if (type == typeShort)
            block->put16(at + 8, value);
        else
            block->put32(at + 8, value);
    };
    put(0, tagOrientation, typeShort, 1);
    put(1, tagXResolution, typeRational, static_cast<std::uint32_t>(rationals));
    put(2, tagYResolution, typeRational, static_cast<std::uint32_t>(rationals + 8));
    put(3, tagResolutionUnit, typeShort, 2);
    block->setRational(ifd, tagXResolution, dpiValue);
    block->setRational(ifd, tagYResolution, dpiValue);
    return bytes;
}

} // namespace vorn::platform::exif
