#include "VornCore/Image/ImageNoteMetadata.hpp"

#include "Platform/ImageIO/Exif.hpp"
#include "Platform/ImageIO/ImageIO.hpp"
#include "Platform/ImageIO/ImageMetadata.hpp"
#include "Platform/ImageIO/UniformTypes.hpp"
#include "Platform/ImageIO/XMP.hpp"
#include "VornCore/Image/ImageLayerErrors.hpp"
#include "VornCore/VornError.hpp"

#include <array>
#include <cstring>
#include <limits>

namespace vorn {

namespace {

constexpr std::uint8_t pngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    return table;
}

// Length in bytes of a white-space or line-break character starting at `at` (0 for none):
// the ASCII ones and the Unicode space separators and line breaks.
std::size_t spaceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = byte(at);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (c == 0xC2 && at + 1 < text.size() && (byte(at + 1) == 0x85 || byte(at + 1) == 0xA0))
        return 2;
    if (at + 2 >= text.size()) return 0;
    const std::uint32_t code =
        ((c & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F);
    if ((c & 0xF0) != 0xE0) return 0;
    if (code == 0x1680 || (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 ||
        code == 0x202F || code == 0x205F || code == 0x3000)
        return 3;
    return 0;
}

std::size_t spaceEndingAt(std::string_view text, std::size_t end) {
    for (std::size_t length = 1; length <= 3 && length <= end; ++length)
        if (spaceAt(text, end - length) == length) return length;
    return 0;
}

std::string trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end) {
        const std::size_t length = spaceAt(text, begin);
        if (length == 0) break;
        begin += length;
    }
    while (end > begin) {
        const std::size_t length = spaceEndingAt(text, end);
        if (length == 0) break;
        end -= length;
    }
    return std::string(text.substr(begin, end - begin));
}

VornError cannotCarryNote() {
    return VornError::unsupported("Only PNG, JPEG and HEIC images can carry a note");
}
VornError damagedPNG() { return VornError::invalidArgument("The PNG is damaged"); }

std::uint32_t bigEndian32(ImageNoteMetadata::Bytes data, std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
           (std::uint32_t{data[at + 2]} << 8) | data[at + 3];
}

std::vector<std::uint8_t> jpegEmbedding(const std::optional<std::string>& note,
                                        ImageNoteMetadata::Bytes data) {
    const auto blocks = platform::readMetadataBlocks(data);
    std::string packet = blocks.xmp ? platform::xmp::removingProperties(
                                          *blocks.xmp, {"dc:description", "tiff:ImageDescription"})
                                    : std::string();
    std::optional<std::string> xmp;
    if (note)
        xmp = platform::xmp::addingProperties(
            packet, {{"dc:description", *note, true}, {"tiff:ImageDescription", *note, false}});
    else if (blocks.xmp)
        xmp = std::move(packet);
    std::optional<std::vector<std::uint8_t>> exif;
    if (blocks.exif) exif = platform::exif::withoutImageDescription(*blocks.exif);
    return ImageLayerErrors::orThrow(
        VornError::io("The image's metadata couldn't be written"),
        [&] { return platform::jpegReplacingMetadata(data, xmp, exif); });
}

} // namespace

std::uint32_t ImageNoteMetadata::crc32(Bytes bytes) {
    if (bytes.empty()) return 0;
    const auto& table = crcTable();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const std::uint8_t byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<std::uint8_t> ImageNoteMetadata::chunk(std::string_view type, Bytes body) {
    if (body.size() > std::numeric_limits<std::uint32_t>::max() || type.size() != 4)
        throw VornError::invalidArgument("A PNG chunk cannot hold " + std::to_string(body.size()) +
                                         " bytes");
    std::vector<std::uint8_t> out;
    out.reserve(body.size() + 12);
    const auto put32 = [&](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    put32(static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(crc32(Bytes(out).subspan(4)));
    return out;
}

std::vector<std::uint8_t>
ImageNoteMetadata::pngEmbedding(const std::optional<std::string>& trimmedNote, Bytes data) {
    std::vector<Bytes> kept;
    std::size_t at = 8;
    while (true) {
        if (data.size() < at || data.size() - at < 12) throw damagedPNG();
        const std::uint32_t length = bigEndian32(data, at);
        if (length > data.size() - at - 12) throw damagedPNG();
        const Bytes whole = data.subspan(at, std::size_t{length} + 12);
        const std::string_view type(reinterpret_cast<const char*>(whole.data() + 4), 4);
        const Bytes body = whole.subspan(8, length);
        const auto* zero =
            static_cast<const std::uint8_t*>(std::memchr(body.data(), 0, body.size()));
        const std::string_view keyword(
            reinterpret_cast<const char*>(body.data()),
            zero != nullptr ? static_cast<std::size_t>(zero - body.data()) : body.size());
        const bool isText = type == "tEXt" || type == "iTXt" || type == "zTXt";
        if (!(isText && keyword == "Description")) kept.push_back(whole);
        if (type == "IEND") break;
        at += whole.size();
    }
    if (kept.empty() || std::memcmp(kept.front().data() + 4, "IHDR", 4) != 0) throw damagedPNG();

    std::vector<std::uint8_t> out(std::begin(pngSignature), std::end(pngSignature));
    out.insert(out.end(), kept.front().begin(), kept.front().end());
    if (trimmedNote) {
        // Keyword, its terminator, no compression (flag and method 0), an empty language tag
        // and an empty translated keyword, each ended by a zero byte, then the UTF-8 text.
        std::vector<std::uint8_t> body = {'D', 'e', 's', 'c', 'r', 'i', 'p', 't',
                                          'i', 'o', 'n', 0,   0,   0,   0,   0};
        body.insert(body.end(), trimmedNote->begin(), trimmedNote->end());
        const auto text = chunk("iTXt", body);
        out.insert(out.end(), text.begin(), text.end());
    }
    for (std::size_t i = 1; i < kept.size(); ++i)
        out.insert(out.end(), kept[i].begin(), kept[i].end());
    return out;
}

std::vector<std::uint8_t> ImageNoteMetadata::embedding(const std::optional<std::string>& note,
                                                       Bytes data) {
    std::optional<std::string> clean;
    if (note)
        if (auto text = trimmed(*note); !text.empty()) clean = std::move(text);
    if (data.size() >= 8 && std::memcmp(data.data(), pngSignature, 8) == 0)
        return pngEmbedding(clean, data);

    const auto type = platform::imageTypeIdentifier(data);
    if (!type || platform::uniformType(*type) == nullptr) throw cannotCarryNote();
    if (platform::typeConforms(*type, "public.jpeg")) return jpegEmbedding(clean, data);
    if (platform::typeConforms(*type, "public.heic") ||
        platform::typeConforms(*type, "public.heif"))
        // libheif cannot copy coded images into a new container, so HEIF metadata cannot be
        // replaced without re-encoding the pixels; refusing keeps the file as it was.
        throw VornError::io("The image couldn't be rewritten");
    throw cannotCarryNote();
}

std::optional<std::string> ImageNoteMetadata::note(Bytes data) {
    try {
        const auto type = platform::imageTypeIdentifier(data);
        if (!type) return std::nullopt;
        const auto found = [](std::string text) -> std::optional<std::string> {
            if (text.empty()) return std::nullopt;
            return text;
        };
        if (*type == "public.png")
            if (auto text = platform::pngDescription(data)) return found(std::move(*text));
        const auto blocks = platform::readMetadataBlocks(data);
        if (blocks.xmp)
            if (auto text = platform::xmp::property(*blocks.xmp, "dc:description"))
                return found(std::move(*text));
        std::optional<std::string> description;
        if (blocks.exif)
            description = platform::exif::imageDescription(*blocks.exif);
        else if (*type == "public.tiff")
            description = platform::exif::imageDescription(data);
        if (!description && blocks.xmp)
            description = platform::xmp::property(*blocks.xmp, "tiff:ImageDescription");
        if (description) return found(std::move(*description));
        if (blocks.iptc)
            if (auto caption = platform::iptcCaption(*blocks.iptc))
                return found(std::move(*caption));
    } catch (const std::exception&) {
        // Reading a note never fails; damaged metadata simply holds none.
    }
    return std::nullopt;
}

} // namespace vorn
