#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelRange.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornVision/Barcodes/BarcodeDetecting.hpp"
#include "VornVision/Text/RecognizedText.hpp"
#include "VornVision/Text/TextRecognizing.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vorn {

// Reads the text of an image of any size by cutting it into overlapping row tiles of at most
// 4096 rows and, for recognisers with a maximum width, each tile into overlapping columns. A
// line is kept only from the piece that owns its centre; lines a column seam cut are re-read
// across the seam, and pieces of one line in neighbouring columns are joined. Stateless: every
// operation may run from any task at once.
namespace TallImageTiling {

inline constexpr int overlap = 256;
inline constexpr int wideImageThreshold = 2000;
inline constexpr int columnWidth = 1600;
inline constexpr int minimumTileHeight = 1536;
inline constexpr int maximumTileHeight = 4096;
inline constexpr int narrowestWidthLimit = 512;
inline constexpr int concurrentReads = 4;

using Range = PixelRange;

// One band along one axis: the pixels cut out, and the pixels it answers for.
struct Tile {
    Range rows;
    Range owned;

    bool operator==(const Tile&) const = default;
};

// The piece of one recognised line that one column claims, in whole-image coordinates.
struct Fragment {
    RecognizedText line;
    int column = 0;        // 0 for lines of a seam re-read
    bool cutLeft = false;  // words of the line were left to the column on the left
    bool cutRight = false; // … to the column on the right

    bool operator==(const Fragment&) const = default;
};

// A closed interval of rows that a cut line covers.
struct Span {
    double lower = 0;
    double upper = 0;
};

std::int64_t tileHeight(std::int64_t width);
std::vector<Tile> tiles(const PixelSize& size);
std::vector<Tile> columns(std::int64_t width, std::optional<std::int64_t> maximumTileWidth);

// The lines of the whole image in reading order (or the recogniser's own order when the image
// is one piece). Throws CancellationError, the recogniser's errors unchanged, and internal_error
// "Could not split the image for OCR" when a piece cannot be cut.
asio::awaitable<std::vector<RecognizedText>>
recognize(platform::Image image, std::shared_ptr<const TextRecognizing> recognizer,
          TextRecognitionOptions options);

// One list of lines per image, in image order; at most four recognitions at once, and only for
// a recogniser that reads tiles concurrently. The first failure ends the read.
asio::awaitable<std::vector<std::vector<RecognizedText>>>
read(std::vector<platform::Image> images, std::shared_ptr<const TextRecognizing> recognizer,
     TextRecognitionOptions options);

asio::awaitable<std::vector<Fragment>>
rereadSeams(platform::Image image, Tile rows, std::vector<Tile> columns, std::vector<Span> cut,
            std::vector<Fragment> fragments, std::shared_ptr<const TextRecognizing> recognizer,
            TextRecognitionOptions options);

std::optional<Fragment> claim(const RecognizedText& line, const Range& owned, int column);
RecognizedText join(const RecognizedText& left, const RecognizedText& right);
std::vector<RecognizedText> stitch(std::vector<Fragment> fragments);
RecognizedText shift(RecognizedText line, double dx, double dy);
inline RecognizedText shift(RecognizedText line, double dy) {
    return shift(std::move(line), 0, dy);
}

// The barcodes of the whole image through the same row tiles (never columns), tile by tile.
// Throws CancellationError, the detector's errors, and internal_error "Could not split the
// image for barcodes".
asio::awaitable<std::vector<DetectedBarcode>>
detectBarcodes(platform::Image image, std::shared_ptr<const BarcodeDetecting> detector);

} // namespace TallImageTiling

} // namespace vorn
