#include "VornVision/Text/TallImageTiling.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Image/ImageOperations.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/VornError.hpp"
#include "VornVision/Text/PixelGeometry.hpp"
#include "VornVision/Text/TextLayout.hpp"

#include <asio/co_spawn.hpp>
#include <asio/experimental/deferred.hpp>
#include <asio/experimental/parallel_group.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace vorn::TallImageTiling {

namespace {

constexpr int halfOverlap = overlap / 2;
constexpr double seamTolerance = 2;

std::int64_t centre(double origin, double size) {
    return static_cast<std::int64_t>(std::floor(origin + size * 0.5));
}

std::optional<PixelRect> unionOrNone(const std::vector<PixelRect>& rects) {
    return PixelGeometry::unionOf(rects);
}

bool intersects(const PixelRect& a, const PixelRect& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

std::optional<platform::Image> cropped(const platform::Image& image, std::int64_t x, std::int64_t y,
                                       std::int64_t width, std::int64_t height) {
    return platform::crop(image, static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                          static_cast<int>(height));
}

} // namespace

std::int64_t tileHeight(std::int64_t width) {
    return std::clamp<std::int64_t>(width, minimumTileHeight, maximumTileHeight);
}

std::vector<Tile> tiles(const PixelSize& size) {
    const std::int64_t height = size.height;
    const std::int64_t tall = tileHeight(size.width);
    if (height <= tall) {
        const Range whole{0, std::max<std::int64_t>(height, 0)};
        return {{whole, whole}};
    }
    std::vector<Tile> result;
    std::int64_t start = 0;
    while (true) {
        const bool more = start + tall < height;
        const std::int64_t end = more ? start + tall : height;
        const std::int64_t ownedLower = start == 0 ? 0 : start + halfOverlap;
        const std::int64_t ownedUpper = more ? end - halfOverlap : height;
        result.push_back({{start, end}, {ownedLower, ownedUpper}});
        if (!more) break;
        start = end - overlap;
    }
    return result;
}

std::vector<Tile> columns(std::int64_t width, std::optional<std::int64_t> maximumTileWidth) {
    if (!maximumTileWidth ||
        width <= std::max<std::int64_t>(*maximumTileWidth, narrowestWidthLimit)) {
        const Range whole{0, std::max<std::int64_t>(width, 0)};
        return {{whole, whole}};
    }
    const auto count = std::max<std::int64_t>(
        2, static_cast<std::int64_t>(std::ceil(static_cast<double>(width) / columnWidth)));
    const auto wide = static_cast<std::int64_t>(
        std::ceil((static_cast<double>(width) + static_cast<double>(count - 1) * overlap) /
                  static_cast<double>(count)));
    std::vector<Tile> result;
    result.push_back({{0, wide}, {0, wide - halfOverlap}});
    for (std::int64_t k = 1; k + 1 < count; ++k) {
        const std::int64_t start = k * (wide - overlap);
        result.push_back(
            {{start, start + wide}, {start + halfOverlap, start + wide - halfOverlap}});
    }
    result.push_back({{width - wide, width}, {width - wide + halfOverlap, width}});
    for (std::size_t i = 1; i < result.size(); ++i)
        result[i].owned.lowerBound = result[i - 1].owned.upperBound;
    return result;
}

RecognizedText shift(RecognizedText line, double dx, double dy) {
    line.boundingBox.x += dx;
    line.boundingBox.y += dy;
    for (auto& word : line.words) {
        word.boundingBox.x += dx;
        word.boundingBox.y += dy;
    }
    return line;
}

std::optional<Fragment> claim(const RecognizedText& line, const Range& owned, int column) {
    if (line.words.empty()) {
        if (!owned.contains(centre(line.boundingBox.x, line.boundingBox.width)))
            return std::nullopt;
        return Fragment{line, column, false, false};
    }
    std::optional<std::size_t> first;
    std::size_t last = 0;
    for (std::size_t i = 0; i < line.words.size(); ++i) {
        const auto& box = line.words[i].boundingBox;
        if (!owned.contains(centre(box.x, box.width))) continue;
        if (!first) first = i;
        last = i;
    }
    if (!first) return std::nullopt;
    if (*first == 0 && last + 1 == line.words.size()) return Fragment{line, column, false, false};

    const auto boundaries = graphemeBoundaries(line.string);
    const auto count = static_cast<std::int64_t>(boundaries.size()) - 1;
    const auto a = std::clamp<std::int64_t>(line.words[*first].range.lowerBound, 0, count);
    const auto b = std::clamp<std::int64_t>(line.words[last].range.upperBound, a, count);
    RecognizedText piece;
    piece.string = line.string.substr(boundaries[a], boundaries[b] - boundaries[a]);
    piece.confidence = line.confidence;
    std::vector<PixelRect> boxes;
    for (std::size_t i = *first; i <= last; ++i) {
        auto word = line.words[i];
        word.range.lowerBound -= line.words[*first].range.lowerBound;
        word.range.upperBound -= line.words[*first].range.lowerBound;
        boxes.push_back(word.boundingBox);
        piece.words.push_back(std::move(word));
    }
    piece.boundingBox = unionOrNone(boxes).value_or(line.boundingBox);
    return Fragment{std::move(piece), column, *first > 0, last + 1 < line.words.size()};
}

RecognizedText join(const RecognizedText& left, const RecognizedText& right) {
    RecognizedText joined;
    joined.string = left.string + " " + right.string;
    joined.confidence = std::min(left.confidence, right.confidence);
    joined.boundingBox =
        unionOrNone({left.boundingBox, right.boundingBox}).value_or(left.boundingBox);
    joined.words = left.words;
    const auto moved = static_cast<std::int64_t>(graphemeCount(left.string)) + 1;
    for (auto word : right.words) {
        word.range.lowerBound += moved;
        word.range.upperBound += moved;
        joined.words.push_back(std::move(word));
    }
    return joined;
}

std::vector<RecognizedText> stitch(std::vector<Fragment> fragments) {
    std::stable_sort(fragments.begin(), fragments.end(),
                     [](const Fragment& a, const Fragment& b) { return a.column < b.column; });
    std::vector<RecognizedText> result;
    while (!fragments.empty()) {
        Fragment current = std::move(fragments.front());
        fragments.erase(fragments.begin());
        while (true) {
            const auto& box = current.line.boundingBox;
            const auto candidate =
                std::find_if(fragments.begin(), fragments.end(), [&](const Fragment& next) {
                    const auto& other = next.line.boundingBox;
                    const double m = std::max(box.height, other.height);
                    const double gap = other.x - (box.x + box.width);
                    return next.column == current.column + 1 &&
                           (current.cutRight || next.cutLeft) &&
                           std::abs((box.y + box.height * 0.5) - (other.y + other.height * 0.5)) <=
                               m * 0.5 &&
                           -m * 0.5 < gap && gap < m * 1.5;
                });
            if (candidate == fragments.end()) break;
            current.line = join(current.line, candidate->line);
            current.column = candidate->column;
            current.cutRight = candidate->cutRight;
            fragments.erase(candidate);
        }
        result.push_back(std::move(current.line));
    }
    return result;
}

asio::awaitable<std::vector<std::vector<RecognizedText>>>
read(std::vector<platform::Image> images, std::shared_ptr<const TextRecognizing> recognizer,
     TextRecognitionOptions options) {
    platform::checkCancellation(co_await asio::this_coro::cancellation_state);
    std::vector<std::vector<RecognizedText>> results(images.size());
    if (images.size() >= 2 && recognizer->readsTilesConcurrently()) {
        // Four workers take the next image in order whenever they are free, so at most four
        // recognitions run and results land by index whatever the order of completion.
        auto next = std::make_shared<std::atomic<std::size_t>>(0);
        auto worker = [&images, &results, &recognizer, &options, next]() -> asio::awaitable<void> {
            for (std::size_t i = (*next)++; i < images.size(); i = (*next)++) {
                auto image = images[i];
                auto lines = co_await recognizer->recognize(std::move(image), options);
                results[i] = std::move(lines);
            }
        };
        auto executor = co_await asio::this_coro::executor;
        auto [order, e0, e1, e2, e3] =
            co_await asio::experimental::make_parallel_group(
                asio::co_spawn(executor, worker(), asio::experimental::deferred),
                asio::co_spawn(executor, worker(), asio::experimental::deferred),
                asio::co_spawn(executor, worker(), asio::experimental::deferred),
                asio::co_spawn(executor, worker(), asio::experimental::deferred))
                .async_wait(asio::experimental::wait_for_one_error(), asio::use_awaitable);
        // The first failure in completion order is the one that ended the read.
        const std::exception_ptr failures[] = {e0, e1, e2, e3};
        for (const auto index : order)
            if (failures[index]) std::rethrow_exception(failures[index]);
        co_return results;
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        platform::checkCancellation(co_await asio::this_coro::cancellation_state);
        auto image = images[i];
        results[i] = co_await recognizer->recognize(std::move(image), options);
    }
    co_return results;
}

asio::awaitable<std::vector<Fragment>>
rereadSeams(platform::Image image, Tile rows, std::vector<Tile> allColumns, std::vector<Span> cut,
            std::vector<Fragment> fragments, std::shared_ptr<const TextRecognizing> recognizer,
            TextRecognitionOptions options) {
    std::stable_sort(cut.begin(), cut.end(),
                     [](const Span& a, const Span& b) { return a.lower < b.lower; });
    std::vector<Span> bands;
    for (const auto& span : cut) {
        const double half = (span.upper - span.lower) * 0.5;
        const Span band{std::max(static_cast<double>(rows.rows.lowerBound), span.lower - half),
                        std::min(span.upper + half, static_cast<double>(rows.rows.upperBound))};
        if (!bands.empty() && band.lower <= bands.back().upper)
            bands.back().upper = std::max(bands.back().upper, band.upper);
        else
            bands.push_back(band);
    }
    std::vector<double> seams;
    for (std::size_t i = 0; i + 1 < allColumns.size(); ++i)
        seams.push_back(static_cast<double>(allColumns[i].owned.upperBound));
    std::vector<platform::Image> strips;
    std::vector<std::int64_t> tops;
    for (const auto& band : bands) {
        const auto top = static_cast<std::int64_t>(std::floor(band.lower));
        const auto bottom = static_cast<std::int64_t>(std::ceil(band.upper));
        if (top >= bottom) continue;
        auto strip = cropped(image, 0, top, image.width(), bottom - top);
        if (!strip) continue;
        strips.push_back(std::move(*strip));
        tops.push_back(top);
    }
    auto read_ = co_await read(std::move(strips), recognizer, options);
    for (std::size_t s = 0; s < read_.size(); ++s) {
        std::vector<RecognizedText> passing;
        for (auto& found : read_[s]) {
            auto line = shift(std::move(found), static_cast<double>(tops[s]));
            const auto& box = line.boundingBox;
            if (std::any_of(seams.begin(), seams.end(),
                            [&](double seam) { return box.x < seam && seam < box.x + box.width; }))
                passing.push_back(std::move(line));
        }
        if (passing.empty()) continue;
        std::erase_if(fragments, [&](const Fragment& fragment) {
            return std::any_of(passing.begin(), passing.end(), [&](const RecognizedText& line) {
                return intersects(fragment.line.boundingBox, line.boundingBox);
            });
        });
        for (auto& line : passing) fragments.push_back({std::move(line), 0, false, false});
    }
    co_return fragments;
}

asio::awaitable<std::vector<RecognizedText>>
recognize(platform::Image image, std::shared_ptr<const TextRecognizing> recognizer,
          TextRecognitionOptions options) {
    const auto rowTiles = tiles({image.width(), image.height()});
    const auto maximum = recognizer->maximumTileWidth();
    const auto allColumns =
        columns(image.width(), maximum ? std::optional<std::int64_t>(*maximum) : std::nullopt);
    if (rowTiles.size() == 1 && allColumns.size() == 1)
        co_return co_await recognizer->recognize(image, options);

    std::vector<RecognizedText> collected;
    for (const auto& tile : rowTiles) {
        std::vector<platform::Image> crops;
        for (const auto& column : allColumns) {
            auto piece = cropped(image, column.rows.lowerBound, tile.rows.lowerBound,
                                 column.rows.count(), tile.rows.count());
            if (!piece) throw VornError::internalError("Could not split the image for OCR");
            crops.push_back(std::move(*piece));
        }
        auto perColumn = co_await read(std::move(crops), recognizer, options);
        std::vector<Span> cutSpans;
        std::vector<Fragment> fragments;
        for (std::size_t i = 0; i < allColumns.size(); ++i) {
            const auto& column = allColumns[i];
            for (auto& found : perColumn[i]) {
                auto line = shift(std::move(found), static_cast<double>(column.rows.lowerBound),
                                  static_cast<double>(tile.rows.lowerBound));
                const auto& box = line.boundingBox;
                if (!tile.owned.contains(centre(box.y, box.height)))
                    continue; // another tile owns it
                if (allColumns.size() == 1) {
                    collected.push_back(std::move(line));
                    continue;
                }
                const bool cutOnLeft =
                    i > 0 && box.x <= static_cast<double>(column.rows.lowerBound) + seamTolerance;
                const bool cutOnRight =
                    i + 1 < allColumns.size() &&
                    box.x + box.width >=
                        static_cast<double>(column.rows.upperBound) - seamTolerance;
                if (cutOnLeft || cutOnRight) cutSpans.push_back({box.y, box.y + box.height});
                if (auto fragment = claim(line, column.owned, static_cast<int>(i)))
                    fragments.push_back(std::move(*fragment));
            }
        }
        if (!cutSpans.empty())
            fragments = co_await rereadSeams(image, tile, allColumns, std::move(cutSpans),
                                             std::move(fragments), recognizer, options);
        auto whole = stitch(std::move(fragments));
        collected.insert(collected.end(), std::make_move_iterator(whole.begin()),
                         std::make_move_iterator(whole.end()));
    }
    co_return TextLayout::readingOrder(collected);
}

asio::awaitable<std::vector<DetectedBarcode>>
detectBarcodes(platform::Image image, std::shared_ptr<const BarcodeDetecting> detector) {
    const auto rowTiles = tiles({image.width(), image.height()});
    if (rowTiles.size() == 1) co_return co_await detector->detect(image);
    std::vector<DetectedBarcode> result;
    for (const auto& tile : rowTiles) {
        platform::checkCancellation(co_await asio::this_coro::cancellation_state);
        auto strip = cropped(image, 0, tile.rows.lowerBound, image.width(), tile.rows.count());
        if (!strip) throw VornError::internalError("Could not split the image for barcodes");
        auto found = co_await detector->detect(std::move(*strip));
        const auto dy = static_cast<double>(tile.rows.lowerBound);
        for (auto& barcode : found) {
            barcode.boundingBox.y += dy;
            for (auto& corner : barcode.corners) corner.y += dy;
            if (tile.owned.contains(centre(barcode.boundingBox.y, barcode.boundingBox.height)))
                result.push_back(std::move(barcode));
        }
    }
    co_return result;
}

} // namespace vorn::TallImageTiling
