#include "VornVision/Barcodes/BarcodeEngine.hpp"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vorn::BarcodeEngine {

namespace {

// The engine's formats under the names callers use, in one fixed order.
const std::vector<std::pair<ZXing::BarcodeFormat, std::string>>& symbologyTable() {
    using ZXing::BarcodeFormat;
    static const std::vector<std::pair<BarcodeFormat, std::string>> table{
        {BarcodeFormat::Aztec, "aztec"},
        {BarcodeFormat::Codabar, "codabar"},
        {BarcodeFormat::Code39, "code39"},
        {BarcodeFormat::Code93, "code93"},
        {BarcodeFormat::Code128, "code128"},
        {BarcodeFormat::DataMatrix, "dataMatrix"},
        {BarcodeFormat::EAN8, "ean8"},
        {BarcodeFormat::EAN13, "ean13"},
        {BarcodeFormat::DataBar, "gs1DataBar"},
        {BarcodeFormat::DataBarExpanded, "gs1DataBarExpanded"},
        {BarcodeFormat::ITF, "i2of5"},
        {BarcodeFormat::MaxiCode, "maxiCode"},
        {BarcodeFormat::MicroQRCode, "microQR"},
        {BarcodeFormat::PDF417, "pdf417"},
        {BarcodeFormat::QRCode, "qr"},
        {BarcodeFormat::UPCA, "upca"},
        {BarcodeFormat::UPCE, "upce"},
    };
    return table;
}

std::string nameOf(ZXing::BarcodeFormat format) {
    for (const auto& [known, name] : symbologyTable())
        if (known == format) return name;
    return ZXing::ToString(format);
}

// Grey levels of the image with alpha laid over white, as a code printed on paper reads.
std::vector<std::uint8_t> luminance(const platform::Image& image) {
    using platform::PixelFormat;
    const int width = image.width();
    const int height = image.height();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) *
                                  static_cast<std::size_t>(height));
    const auto grey = [](unsigned r, unsigned g, unsigned b) {
        return static_cast<std::uint8_t>((306 * r + 601 * g + 117 * b + 0x200) >> 10);
    };
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = image.row(y);
        std::uint8_t* target =
            out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            switch (image.format()) {
            case PixelFormat::argb32Premultiplied:
            case PixelFormat::rgb24: {
                std::uint32_t pixel = 0;
                std::copy_n(row + 4 * x, 4, reinterpret_cast<std::uint8_t*>(&pixel));
                const unsigned a = image.format() == PixelFormat::rgb24 ? 255 : pixel >> 24;
                const unsigned paper = 255 - a; // premultiplied colour plus white behind
                target[x] = grey(((pixel >> 16) & 0xFF) + paper, ((pixel >> 8) & 0xFF) + paper,
                                 (pixel & 0xFF) + paper);
                break;
            }
            case PixelFormat::a8:
                target[x] = row[x];
                break;
            case PixelFormat::rgba64Premultiplied: {
                std::uint16_t c[4];
                std::copy_n(row + 8 * x, 8, reinterpret_cast<std::uint8_t*>(c));
                const unsigned paper = 255 - (c[3] >> 8);
                target[x] = grey((c[0] >> 8) + paper, (c[1] >> 8) + paper, (c[2] >> 8) + paper);
                break;
            }
            }
        }
    }
    return out;
}

PixelPoint pointOf(const ZXing::PointI& point) {
    return {static_cast<double>(point.x), static_cast<double>(point.y)};
}

// A unit step along one image axis, or (0, 0) for two equal points.
ZXing::PointI axisStep(const ZXing::PointI& from, const ZXing::PointI& to) {
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (dx == 0 && dy == 0) return {0, 0};
    if (std::abs(dx) >= std::abs(dy)) return {dx > 0 ? 1 : -1, 0};
    return {0, dy > 0 ? 1 : -1};
}

// Matrix codes come with the corners of their outer edges. Linear codes come with the first and
// last pixel of their bars on the first and last scan line that read them: pixel indexes, whose
// outer edges lie half a pixel further out along the code's own axes (which the engine only
// ever turns by quarter turns).
std::array<PixelPoint, 4> cornersOf(const ZXing::Result& result) {
    const auto& position = result.position();
    const std::array<ZXing::PointI, 4> points{position.topLeft(), position.topRight(),
                                              position.bottomRight(), position.bottomLeft()};
    const bool linear = (ZXing::BarcodeFormats(ZXing::BarcodeFormat::LinearCodes) &
                         result.format()) == result.format();
    std::array<PixelPoint, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) corners[i] = pointOf(points[i]);
    if (!linear) return corners;
    auto across = axisStep(points[0], points[1]);
    if (across == ZXing::PointI{0, 0}) across = {1, 0};
    auto down = axisStep(points[0], points[3]);
    // Read on one scan line only: "down" is a quarter turn clockwise from "across".
    if (down == ZXing::PointI{0, 0} || down == across) down = {-across.y, across.x};
    const std::array<std::pair<int, int>, 4> outwards{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [alongAcross, alongDown] = outwards[i];
        corners[i].x += 0.5 + 0.5 * (alongAcross * across.x + alongDown * down.x);
        corners[i].y += 0.5 + 0.5 * (alongAcross * across.y + alongDown * down.y);
    }
    return corners;
}

} // namespace

const std::vector<std::string>& symbologyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> built;
        for (const auto& entry : symbologyTable()) built.push_back(entry.second);
        return built;
    }();
    return names;
}

std::vector<Observation> read(const platform::Image& image,
                              const std::vector<std::size_t>& symbologies) {
    if (image.isNull() || image.width() < 1 || image.height() < 1) return {};
    ZXing::BarcodeFormats formats;
    for (const auto index : symbologies) formats |= symbologyTable().at(index).first;
    const auto grey = luminance(image);
    const ZXing::ImageView view(grey.data(), image.width(), image.height(),
                                ZXing::ImageFormat::Lum);
    // The engine's extra pass over a downscaled copy aborts the process (a failed assertion
    // while merging results) when it meets an EAN or UPC code in an image of 500 pixels or more
    // on both sides; so that pass stays off.
    const auto hints = ZXing::DecodeHints()
                           .setFormats(formats)
                           .setTryHarder(true)
                           .setTryRotate(true)
                           .setTryDownscale(false);
    std::vector<Observation> observations;
    for (const auto& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid()) continue;
        Observation observation;
        if (result.contentType() != ZXing::ContentType::Binary) observation.payload = result.text();
        const auto& bytes = result.bytes();
        if (!bytes.empty()) observation.payloadData.emplace(bytes.begin(), bytes.end());
        observation.symbology = nameOf(result.format());
        // The engine reports no confidence: a code it returns has passed its checks.
        observation.confidence = 1;
        observation.corners = cornersOf(result);
        observations.push_back(std::move(observation));
    }
    return observations;
}

} // namespace vorn::BarcodeEngine
