#include "VornCore/Image/ParallelPNGEncoder.hpp"

#include "Platform/Concurrency/ConcurrentLoop.hpp"
#include "Platform/Image/VectorClones.hpp"

#include <zlib.h>

#if defined(__x86_64__)
#include <emmintrin.h>
#define KIVVO_PNG_SSE2 1
#else
#define KIVVO_PNG_SSE2 0
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <span>

namespace vorn {

namespace {

constexpr int maxRowWorkers = 16;
constexpr std::size_t idatChunkBytes = 1'048'576;
constexpr std::size_t dictionaryBytes = 32'768;
constexpr std::uint8_t signature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

using Layout = ParallelPNGEncoder::Layout;

// (c × 255 + a ÷ 2) ÷ a, capped at 255, for every alpha a and component c: one lookup per
// component instead of a division keeps the row pass memory-bound.
const std::vector<std::uint8_t>& unpremultiplyTable() {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> t(256 * 256, 0);
        for (unsigned a = 1; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c)
                t[a * 256 + c] = static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a));
        return t;
    }();
    return table;
}

// Cairo's opaque words (bytes B, G, R and an unused one on little-endian machines) as R, G, B:
// each word byte-swapped and shifted holds R, G, B in its three low bytes, and four such
// pixels pack into three words.
void convertCairoOpaqueRow(const std::uint8_t* source, std::uint8_t* out, int width) {
    static_assert(std::endian::native == std::endian::little, "Cairo words are read as B, G, R");
    const auto rgb = [source](int x) {
        std::uint32_t word;
        std::memcpy(&word, source + std::size_t(x) * 4, 4);
        return __builtin_bswap32(word) >> 8; // 0x00BBGGRR: bytes R, G, B, 0
    };
    int x = 0;
    for (; x + 4 <= width; x += 4, out += 12) {
        const std::uint32_t p0 = rgb(x), p1 = rgb(x + 1), p2 = rgb(x + 2), p3 = rgb(x + 3);
        const std::uint32_t words[3] = {p0 | p1 << 24, p1 >> 8 | p2 << 16, p2 >> 16 | p3 << 8};
        std::memcpy(out, words, 12);
    }
    for (; x < width; ++x, out += 3) {
        const std::uint32_t p = rgb(x);
        out[0] = static_cast<std::uint8_t>(p);
        out[1] = static_cast<std::uint8_t>(p >> 8);
        out[2] = static_cast<std::uint8_t>(p >> 16);
    }
}

void convertRow(const std::uint8_t* source, std::uint8_t* out, int width, const Layout& layout,
                const std::uint8_t* table) {
    const auto r = static_cast<std::size_t>(layout.redIndex);
    const auto g = static_cast<std::size_t>(layout.greenIndex);
    const auto b = static_cast<std::size_t>(layout.blueIndex);
    const auto step = static_cast<std::size_t>(layout.bytesPerPixel);
    if (layout.isOpaque && step == 4 && r == 2 && g == 1 && b == 0) {
        convertCairoOpaqueRow(source, out, width);
        return;
    }
    if (layout.isOpaque) {
        for (int x = 0; x < width; ++x, source += step, out += 3) {
            out[0] = source[r];
            out[1] = source[g];
            out[2] = source[b];
        }
        return;
    }
    const auto a = static_cast<std::size_t>(layout.alphaIndex);
    for (int x = 0; x < width; ++x, source += step, out += 4) {
        const std::uint8_t alpha = source[a];
        if (!layout.isPremultiplied || alpha == 255) {
            out[0] = source[r];
            out[1] = source[g];
            out[2] = source[b];
        } else {
            const std::uint8_t* scale = table + std::size_t{alpha} * 256; // row 0 is all zeros
            out[0] = scale[source[r]];
            out[1] = scale[source[g]];
            out[2] = scale[source[b]];
        }
        out[3] = alpha;
    }
}

// A filtered byte read as signed, by magnitude (v when v < 128, else 256 − v): the usual
// estimate of how well a row compresses. Written as a minimum so the loops vectorise.
inline unsigned cost(std::uint8_t v) {
    return std::min<unsigned>(v, static_cast<std::uint8_t>(-v));
}

// The Paeth predictor, written without branches for the same reason.
inline std::uint8_t paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int bOrC = pb <= pc ? b : c;
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : bOrC);
}

#if KIVVO_PNG_SSE2
struct FilterCosts {
    unsigned long long none = 0, sub = 0, up = 0, paeth = 0;
    std::size_t end = 0; // the first byte left for the plain loop
};

// The signed magnitude of each byte (v or 256 − v, which fits a byte), summed by psadbw into
// the two 64-bit halves of `sums`.
inline __m128i addCosts(__m128i sums, __m128i v) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i magnitude = _mm_min_epu8(v, _mm_sub_epi8(zero, v));
    return _mm_add_epi64(sums, _mm_sad_epu8(magnitude, zero));
}

inline unsigned long long total(__m128i sums) {
    return static_cast<unsigned long long>(_mm_cvtsi128_si64(sums)) +
           static_cast<unsigned long long>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

// The Paeth choice for eight bytes widened to 16 bits: a mask of lanes that take a, and of
// those that take c over b.
inline void paethMasks(__m128i a, __m128i b, __m128i c, __m128i& takeA, __m128i& takeC) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
    const __m128i sum = _mm_add_epi16(ac, bc);
    const __m128i pa = _mm_max_epi16(bc, _mm_sub_epi16(zero, bc));
    const __m128i pb = _mm_max_epi16(ac, _mm_sub_epi16(zero, ac));
    const __m128i pc = _mm_max_epi16(sum, _mm_sub_epi16(zero, sum));
    takeA = _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)),
                             _mm_set1_epi16(-1));
    takeC = _mm_cmpgt_epi16(pb, pc);
}

inline __m128i select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The four candidates of bytes [from, end) sixteen at a time: bytes as 16-bit lanes for the
// Paeth choice, psadbw for the costs. Gives exactly the plain loop's bytes and sums.
// On machines with AVX2 the same code runs with its shorter encodings.
KIVVO_AVX2_CLONES FilterCosts filterSpan(const std::uint8_t* __restrict current,
                                         const std::uint8_t* __restrict previous, std::size_t from,
                                         std::size_t rowBytes, std::size_t bpp,
                                         std::uint8_t* __restrict sub, std::uint8_t* __restrict up,
                                         std::uint8_t* __restrict pae) {
    const __m128i zero = _mm_setzero_si128();
    __m128i none = zero, left = zero, above = zero, paeth = zero;
    std::size_t i = from;
    for (; i + 16 <= rowBytes; i += 16) {
        const auto load = [](const std::uint8_t* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        };
        const __m128i x = load(current + i), a = load(current + i - bpp);
        const __m128i b = load(previous + i), c = load(previous + i - bpp);
        __m128i takeALow, takeCLow, takeAHigh, takeCHigh;
        paethMasks(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                   _mm_unpacklo_epi8(c, zero), takeALow, takeCLow);
        paethMasks(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                   _mm_unpackhi_epi8(c, zero), takeAHigh, takeCHigh);
        const __m128i takeA = _mm_packs_epi16(takeALow, takeAHigh);
        const __m128i takeC = _mm_packs_epi16(takeCLow, takeCHigh);
        const __m128i predicted = select(takeA, a, select(takeC, c, b));
        const __m128i s = _mm_sub_epi8(x, a), u = _mm_sub_epi8(x, b);
        const __m128i p = _mm_sub_epi8(x, predicted);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sub + i), s);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(up + i), u);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pae + i), p);
        none = addCosts(none, x);
        left = addCosts(left, s);
        above = addCosts(above, u);
        paeth = addCosts(paeth, p);
    }
    return {total(none), total(left), total(above), total(paeth), i};
}
#endif

// Filters one converted row into `out` (the filter-type byte, then the row). All four
// candidates come out of one pass over the row; `scratch` holds 4 × rowBytes. The first row of
// the image compares only None and Sub.
void filterRow(const std::uint8_t* __restrict current, const std::uint8_t* __restrict previous,
               bool firstRow, std::size_t rowBytes, std::size_t bpp,
               std::uint8_t* __restrict scratch, std::uint8_t* __restrict out) {
    std::uint8_t* __restrict sub = scratch;
    std::uint8_t* __restrict up = scratch + rowBytes;
    std::uint8_t* __restrict pae = scratch + 2 * rowBytes;
    const std::size_t lead = std::min(bpp, rowBytes);
    unsigned long long costNone = 0, costSub = 0, costUp = 0, costPaeth = 0;

    // The first pixel has no left neighbour: Sub copies it and Paeth predicts from above.
    for (std::size_t i = 0; i < lead; ++i) {
        const std::uint8_t x = current[i];
        const std::uint8_t above = firstRow ? 0 : previous[i];
        sub[i] = x;
        up[i] = static_cast<std::uint8_t>(x - above);
        pae[i] = static_cast<std::uint8_t>(x - above);
        costNone += cost(x);
        costSub += cost(x);
        costUp += cost(up[i]);
        costPaeth += cost(pae[i]);
    }
    if (firstRow) {
        for (std::size_t i = lead; i < rowBytes; ++i) {
            sub[i] = static_cast<std::uint8_t>(current[i] - current[i - bpp]);
            costNone += cost(current[i]);
            costSub += cost(sub[i]);
        }
        const bool useSub = costSub < costNone;
        out[0] = useSub ? 1 : 0;
        std::memcpy(out + 1, useSub ? sub : current, rowBytes);
        return;
    }
    std::size_t start = lead;
#if KIVVO_PNG_SSE2
    const FilterCosts wide = filterSpan(current, previous, lead, rowBytes, bpp, sub, up, pae);
    costNone += wide.none, costSub += wide.sub, costUp += wide.up, costPaeth += wide.paeth;
    start = wide.end;
#endif
    for (std::size_t i = start; i < rowBytes; ++i) {
        const int x = current[i];
        const int left = current[i - bpp];
        const int above = previous[i];
        const int corner = previous[i - bpp];
        const auto s = static_cast<std::uint8_t>(x - left);
        const auto u = static_cast<std::uint8_t>(x - above);
        const auto p = static_cast<std::uint8_t>(x - paeth(left, above, corner));
        sub[i] = s;
        up[i] = u;
        pae[i] = p;
        costNone += cost(static_cast<std::uint8_t>(x));
        costSub += cost(s);
        costUp += cost(u);
        costPaeth += cost(p);
    }

    // A later candidate wins only when strictly cheaper.
    std::uint8_t type = 0;
    const std::uint8_t* chosen = current;
    unsigned long long best = costNone;
    if (costSub < best) best = costSub, type = 1, chosen = sub;
    if (costUp < best) best = costUp, type = 2, chosen = up;
    if (costPaeth < best) type = 4, chosen = pae;
    out[0] = type;
    std::memcpy(out + 1, chosen, rowBytes);
}

struct Job {
    // Room for the worst case, of which deflate fills a fraction: left unfilled, so that the
    // pages it never writes are never touched.
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t size = 0;
    uLong adler = 1;

    std::span<const std::uint8_t> output() const { return {buffer.get(), size}; }
};

#if KIVVO_PNG_SSE2
// zlib's adler32, sixteen bytes at a time: psadbw sums the bytes, pmaddwd the bytes weighted
// by their distance from the end of the block. The same value as zlib's for any input.
uLong adler32Of(uLong adler, const std::uint8_t* data, std::size_t length) {
    constexpr std::uint32_t base = 65521;
    // The most 16-byte blocks whose sums cannot overflow before they are reduced.
    constexpr std::size_t blocksPerReduction = 5552 / 16;
    std::uint64_t s1 = adler & 0xffff, s2 = (adler >> 16) & 0xffff;
    const __m128i zero = _mm_setzero_si128();
    const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    const auto lanes = [](__m128i v) {
        std::uint32_t parts[4];
        std::memcpy(parts, &v, sizeof parts);
        return std::uint64_t{parts[0]} + parts[1] + parts[2] + parts[3];
    };
    while (length >= 16) {
        const std::size_t blocks = std::min(length / 16, blocksPerReduction);
        __m128i byteSums = zero, sumsBefore = zero, weighted = zero;
        for (std::size_t i = 0; i < blocks; ++i, data += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
            sumsBefore = _mm_add_epi32(sumsBefore, byteSums);
            byteSums = _mm_add_epi32(byteSums, _mm_sad_epu8(v, zero));
            weighted =
                _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), firstWeights));
            weighted =
                _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), lastWeights));
        }
        s2 += 16 * (s1 * blocks + lanes(sumsBefore)) + lanes(weighted);
        s1 += lanes(byteSums);
        s1 %= base;
        s2 %= base;
        length -= blocks * 16;
    }
    for (; length > 0; --length, ++data) {
        s1 += *data;
        s2 += s1;
    }
    return static_cast<uLong>((s2 % base) << 16 | (s1 % base));
}
#else
uLong adler32Of(uLong adler, const std::uint8_t* data, std::size_t length) {
    return adler32_z(adler, data, length);
}
#endif

// Deflates filtered[start, end) as a piece of one raw deflate stream: the 32 KiB before it
// serve as dictionary, and every piece but the last ends on a byte boundary with a sync flush
// so the pieces can simply be joined. False when zlib reports a failure.
bool compressJob(const std::uint8_t* filtered, std::size_t start, std::size_t end, bool last,
                 int level, Job& job) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK) return false;
    const auto finish = [&stream](bool ok) {
        deflateEnd(&stream);
        return ok;
    };
    if (start > 0) {
        const std::size_t from = start > dictionaryBytes ? start - dictionaryBytes : 0;
        if (deflateSetDictionary(&stream, filtered + from, static_cast<uInt>(start - from)) != Z_OK)
            return finish(false);
    }
    const std::size_t length = end - start;
    const std::size_t room = deflateBound(&stream, length) + 64;
    job.buffer = std::make_unique_for_overwrite<std::uint8_t[]>(room);
    stream.next_in = const_cast<Bytef*>(filtered + start); // zlib never writes through next_in
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = job.buffer.get();
    stream.avail_out = static_cast<uInt>(room);
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    // A sync flush that filled the whole buffer may still hold output back, so it only counts
    // as complete when room was left over.
    const bool ok = stream.avail_in == 0 &&
                    (last ? result == Z_STREAM_END : result == Z_OK && stream.avail_out > 0);
    job.size = stream.total_out;
    job.adler = adler32Of(1, filtered + start, length);
    return finish(ok);
}

std::optional<std::uint32_t> pixelsPerMetre(double dpi) {
    const double value = std::round(dpi / 0.0254); // halves away from zero
    if (!std::isfinite(value) || value < 0 || value > 4'294'967'295.0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

void appendBytes(std::vector<std::uint8_t>& buffer, std::span<const std::uint8_t> bytes) {
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
}

std::optional<std::vector<std::uint8_t>> encodeOrThrow(const platform::Image& image, double dpi,
                                                       int threads, int level,
                                                       std::size_t bandBytes) {
    const auto layout = ParallelPNGEncoder::layout(image);
    if (!layout) return std::nullopt;
    const platform::ColorSpace& space = image.colorSpace();
    if (!space.isRGB() || !space.iccData || space.iccData->empty()) return std::nullopt;
    const std::uint8_t* pixels = image.pixels();
    const int width = image.width();
    const int height = image.height();
    if (pixels == nullptr || width < 1 || height < 1 || bandBytes == 0) return std::nullopt;
    const std::size_t sourceStride = image.stride();
    const auto sourcePixelBytes = static_cast<std::size_t>(layout->bytesPerPixel);
    if (image.byteCount() <
        (static_cast<std::size_t>(height) - 1) * sourceStride + width * sourcePixelBytes)
        return std::nullopt;
    const auto ppm = pixelsPerMetre(dpi);
    if (!ppm) return std::nullopt;

    // Row pass: groups of rows of about bandBytes each, dealt round-robin to the workers.
    const std::size_t bpp = layout->isOpaque ? 3 : 4;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bpp;
    const std::size_t stride = rowBytes + 1;
    const std::size_t rows = static_cast<std::size_t>(height);
    const std::size_t total = rows * stride;
    // Every byte is written by the row pass, so the buffer needs no zero fill; its pages are
    // first touched by the workers, in parallel.
    const auto filtered = std::make_unique_for_overwrite<std::uint8_t[]>(total);
    const std::size_t rowsPerGroup = std::clamp<std::size_t>(bandBytes / stride, 1, rows);
    const std::size_t groups = (rows + rowsPerGroup - 1) / rowsPerGroup;
    const std::size_t workers = std::min<std::size_t>(
        groups, static_cast<std::size_t>(std::clamp(threads, 1, maxRowWorkers)));
    const std::uint8_t* table = unpremultiplyTable().data();

    platform::concurrentPerform(
        workers,
        [&](std::size_t worker) {
            const auto scratch = std::make_unique_for_overwrite<std::uint8_t[]>(6 * rowBytes);
            std::uint8_t* previous = scratch.get();
            std::uint8_t* current = previous + rowBytes;
            std::uint8_t* candidates = current + rowBytes;
            for (std::size_t group = worker; group < groups; group += workers) {
                const std::size_t first = group * rowsPerGroup;
                const std::size_t end = std::min(first + rowsPerGroup, rows);
                // Converting the row above again costs less than waiting for its group.
                if (first > 0)
                    convertRow(pixels + (first - 1) * sourceStride, previous, width, *layout,
                               table);
                for (std::size_t row = first; row < end; ++row) {
                    convertRow(pixels + row * sourceStride, current, width, *layout, table);
                    filterRow(current, previous, row == 0, rowBytes, bpp, candidates,
                              filtered.get() + row * stride);
                    std::swap(previous, current);
                }
            }
        },
        static_cast<unsigned>(workers));

    // Compression pass: independent jobs, each primed with the 32 KiB before it.
    const std::size_t count = (total + bandBytes - 1) / bandBytes;
    const std::size_t jobCount = std::max<std::size_t>(count, 1);
    const std::size_t jobSize = (total + jobCount - 1) / jobCount;
    if (jobSize > std::numeric_limits<uInt>::max() / 2) return std::nullopt; // beyond zlib's sizes
    std::vector<Job> jobs(jobCount);
    std::atomic<bool> failed = false;
    platform::concurrentPerform(jobCount, [&](std::size_t j) {
        const std::size_t start = std::min(j * jobSize, total);
        const std::size_t end = std::min(start + jobSize, total);
        if (!compressJob(filtered.get(), start, end, j + 1 == jobCount, level, jobs[j]))
            failed = true;
    });
    if (failed) return std::nullopt;

    uLong adler = jobs[0].adler;
    for (std::size_t j = 1; j < jobCount; ++j) {
        const std::size_t start = std::min(j * jobSize, total);
        const std::size_t end = std::min(start + jobSize, total);
        adler = adler32_combine(adler, jobs[j].adler, static_cast<z_off_t>(end - start));
    }

    // The file, in one buffer reserved at its final size.
    const auto iccProfile = ParallelPNGEncoder::zlibCompress(*space.iccData);
    std::size_t streamBytes = 2 + 4;
    for (const Job& job : jobs) streamBytes += job.size;
    const std::size_t idatCount = (streamBytes + idatChunkBytes - 1) / idatChunkBytes;
    std::vector<std::uint8_t> file;
    file.reserve(sizeof signature + 25 + (iccProfile ? iccProfile->size() + 25 : 0) + 21 +
                 streamBytes + 12 * idatCount + 12 + 64);
    appendBytes(file, signature);

    std::vector<std::uint8_t> header;
    ParallelPNGEncoder::appendUInt32(header, static_cast<std::uint32_t>(width));
    ParallelPNGEncoder::appendUInt32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, static_cast<std::uint8_t>(layout->isOpaque ? 2 : 6), 0, 0, 0});
    ParallelPNGEncoder::appendChunk(file, "IHDR", header);

    if (iccProfile) {
        constexpr std::string_view keyword = "ICC Profile";
        std::vector<std::uint8_t> data(keyword.begin(), keyword.end());
        data.push_back(0); // ends the keyword
        data.push_back(0); // compression method: deflate
        appendBytes(data, *iccProfile);
        ParallelPNGEncoder::appendChunk(file, "iCCP", data);
    }

    std::vector<std::uint8_t> physical;
    ParallelPNGEncoder::appendUInt32(physical, *ppm);
    ParallelPNGEncoder::appendUInt32(physical, *ppm);
    physical.push_back(1); // unit: metre
    ParallelPNGEncoder::appendChunk(file, "pHYs", physical);

    // The zlib stream is never built on its own: its pieces are copied straight into IDAT
    // chunks, and each chunk's CRC is taken over its bytes in place.
    std::uint8_t trailer[4];
    for (int i = 0; i < 4; ++i) trailer[i] = static_cast<std::uint8_t>(adler >> (24 - 8 * i));
    constexpr std::uint8_t zlibHeader[] = {0x78, 0x9C};
    std::vector<std::span<const std::uint8_t>> pieces{zlibHeader};
    for (const Job& job : jobs) pieces.emplace_back(job.output());
    pieces.emplace_back(trailer);
    std::size_t piece = 0, offset = 0;
    for (std::size_t left = streamBytes; left > 0;) {
        const std::size_t chunkBytes = std::min(left, idatChunkBytes);
        ParallelPNGEncoder::appendUInt32(file, static_cast<std::uint32_t>(chunkBytes));
        const std::size_t typeAt = file.size();
        file.insert(file.end(), {'I', 'D', 'A', 'T'});
        for (std::size_t need = chunkBytes; need > 0;) {
            const auto source = pieces[piece];
            const std::size_t take = std::min(need, source.size() - offset);
            appendBytes(file, source.subspan(offset, take));
            need -= take;
            offset += take;
            if (offset == source.size()) ++piece, offset = 0;
        }
        ParallelPNGEncoder::appendUInt32(
            file, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), file.data() + typeAt,
                                                   static_cast<uInt>(file.size() - typeAt))));
        left -= chunkBytes;
    }

    ParallelPNGEncoder::appendChunk(file, "IEND", {});
    return file;
}

} // namespace

std::optional<ParallelPNGEncoder::Layout> ParallelPNGEncoder::layout(const platform::Image& image) {
    // Cairo's 32-bit pixels are native-endian words 0xAARRGGBB (alpha unused in rgb24).
    constexpr bool little = std::endian::native == std::endian::little;
    const int r = little ? 2 : 1, g = little ? 1 : 2, b = little ? 0 : 3, a = little ? 3 : 0;
    switch (image.format()) {
    case platform::PixelFormat::argb32Premultiplied:
        return Layout{r, g, b, a, false, true, 4};
    case platform::PixelFormat::rgb24:
        return Layout{r, g, b, 0, true, false, 4};
    case platform::PixelFormat::a8:
    case platform::PixelFormat::rgba64Premultiplied:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>>
ParallelPNGEncoder::zlibCompress(std::span<const std::uint8_t> bytes) {
    uLongf size = compressBound(bytes.size());
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), bytes.size(), 9) != Z_OK) return std::nullopt;
    out.resize(size);
    return out;
}

void ParallelPNGEncoder::appendUInt32(std::vector<std::uint8_t>& buffer, std::uint32_t value) {
    buffer.insert(buffer.end(),
                  {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                   static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

void ParallelPNGEncoder::appendChunk(std::vector<std::uint8_t>& buffer, std::string_view type,
                                     std::span<const std::uint8_t> data) {
    appendUInt32(buffer, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = buffer.size();
    buffer.insert(buffer.end(), type.begin(), type.end());
    appendBytes(buffer, data);
    appendUInt32(buffer,
                 static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), buffer.data() + typeAt,
                                                  static_cast<uInt>(buffer.size() - typeAt))));
}

std::optional<std::vector<std::uint8_t>> ParallelPNGEncoder::encode(const platform::Image& image,
                                                                    double dpi, int threads,
                                                                    int level,
                                                                    std::size_t bandBytes) {
    // Failing quietly is the contract: the caller has a slower writer to fall back on.
    try {
        return encodeOrThrow(image, dpi, threads, level, bandBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vorn
