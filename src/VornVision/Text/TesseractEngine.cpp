#include "VornVision/Text/TesseractEngine.hpp"

#include "Platform/Concurrency/ConcurrentLoop.hpp"
#include "VornCore/VornError.hpp"
#include "VornVision/Text/TesseractEnginePool.hpp"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

namespace vorn::TesseractEngine {

namespace {

std::atomic<std::size_t> runningReads{0};

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

PixPtr checked(Pix* pix) {
    if (pix == nullptr) throw VornError::internalError("out of memory for the text engine's image");
    return PixPtr(pix);
}

// The picture as grey levels, composited over white, in the engine's own image type.
PixPtr greyPix(const platform::Image& image) {
    const int width = image.width();
    const int height = image.height();
    auto pix = checked(pixCreate(width, height, 8));
    l_uint32* data = pixGetData(pix.get());
    const int wordsPerLine = pixGetWpl(pix.get());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = image.row(y);
        l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wordsPerLine;
        for (int x = 0; x < width; ++x) {
            int r = 0, g = 0, b = 0;
            switch (image.format()) {
            case platform::PixelFormat::argb32Premultiplied: {
                const std::uint8_t* p = row + 4 * x;
                const int uncovered =
                    255 - p[3]; // premultiplied, so white shows through by this much
                b = p[0] + uncovered;
                g = p[1] + uncovered;
                r = p[2] + uncovered;
                break;
            }
            case platform::PixelFormat::rgb24: {
                const std::uint8_t* p = row + 4 * x;
                b = p[0];
                g = p[1];
                r = p[2];
                break;
            }
            case platform::PixelFormat::a8:
                r = g = b = 255 - row[x];
                break;
            case platform::PixelFormat::rgba64Premultiplied: {
                const auto* p = reinterpret_cast<const std::uint16_t*>(row + 8 * x);
                const int uncovered = 65535 - p[3];
                r = (p[0] + uncovered) >> 8;
                g = (p[1] + uncovered) >> 8;
                b = (p[2] + uncovered) >> 8;
                break;
            }
            }
            const int grey = (299 * r + 587 * g + 114 * b + 500) / 1000;
            SET_DATA_BYTE(line, x, std::clamp(grey, 0, 255));
        }
    }
    return pix;
}

bool stopRequested(void* stop, int) {
    return static_cast<std::stop_token*>(stop)->stop_requested();
}

std::string takeText(char* text) {
    std::string out = text != nullptr ? text : "";
    delete[] text;
    return out;
}

// Integer pixel edges, right and bottom exclusive, as the engine reports boxes.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// A part of the picture read on its own, cut out before reading starts so that the threads
// reading in parallel share no engine image.
struct Piece {
    PixPtr crop;
    Box box;                     // where the crop lies in the picture
    tesseract::PageSegMode mode; // a whole layout, or one block of text already found
};

// One reading of a piece enlarged by `scale`; boxes come back in the picture's pixels.
std::vector<Line> readPiece(tesseract::TessBaseAPI& api, const Piece& piece, double scale,
                            std::stop_token& stop) {
    PixPtr enlarged = scale == 1
                          ? checked(pixClone(piece.crop.get()))
                          : checked(pixScaleGrayLI(piece.crop.get(), static_cast<float>(scale),
                                                   static_cast<float>(scale)));
    api.SetPageSegMode(piece.mode);
    api.SetImage(enlarged.get());
    // Screens are about 96 dots per inch; the engine's size rules expect the real figure.
    api.SetSourceResolution(static_cast<int>(96 * scale));
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &stopRequested;
    monitor.cancel_this = &stop;
    const int status = api.Recognize(&monitor);
    if (stop.stop_requested()) return {};
    if (status != 0) throw VornError::internalError("the text engine could not read the image");
    const auto placed = [&](int left, int top, int right, int bottom) {
        return PixelRect{piece.box.left + left / scale, piece.box.top + top / scale,
                         (right - left) / scale, (bottom - top) / scale};
    };
    std::vector<Line> lines;
    std::unique_ptr<tesseract::ResultIterator> iterator(api.GetIterator());
    if (!iterator || iterator->Empty(tesseract::RIL_WORD)) return lines;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (iterator->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            Line line;
            if (iterator->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                line.box = placed(left, top, right, bottom);
            line.confidence =
                std::clamp(iterator->Confidence(tesseract::RIL_TEXTLINE) / 100.0, 0.0, 1.0);
            lines.push_back(std::move(line));
        }
        if (lines.empty()) continue;
        auto text = takeText(iterator->GetUTF8Text(tesseract::RIL_WORD));
        if (text.find_first_not_of(" \t\n") == std::string::npos) continue;
        Word word{.text = std::move(text), .box = {}};
        if (iterator->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
            word.box = placed(left, top, right, bottom);
        lines.back().words.push_back(std::move(word));
    } while (iterator->Next(tesseract::RIL_WORD));
    std::erase_if(lines, [](const Line& line) { return line.words.empty(); });
    return lines;
}

double overlapOfSmaller(const PixelRect& a, const PixelRect& b) {
    const double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    if (width <= 0 || height <= 0) return 0;
    const double smaller = std::min(a.area(), b.area());
    return smaller > 0 ? width * height / smaller : 0;
}

// Lines of the plain and the inverted picture together: where both read the same place, the
// more confident reading stays; an inverted reading of a place the plain one missed stays only
// when it is confident, since inverting dark-on-light text mostly yields noise.
std::vector<Line> merged(std::vector<Line> plain, std::vector<Line> inverted) {
    constexpr double confidentInverted = 0.6;
    for (auto& candidate : inverted) {
        bool placed = false;
        bool better = true;
        for (const auto& existing : plain)
            if (overlapOfSmaller(existing.box, candidate.box) > 0.4) {
                placed = true;
                if (existing.confidence >= candidate.confidence) better = false;
            }
        if (!placed && candidate.confidence < confidentInverted) continue;
        if (!better) continue;
        std::erase_if(plain, [&](const Line& existing) {
            return overlapOfSmaller(existing.box, candidate.box) > 0.4;
        });
        plain.push_back(std::move(candidate));
    }
    return plain;
}

// The text blocks of a picture, each as its lines' boxes in the engine's order, from layout
// analysis alone.
std::vector<std::vector<Box>> textBlocks(tesseract::TessBaseAPI& api, Pix* grey) {
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(grey);
    std::vector<std::vector<Box>> blocks;
    std::unique_ptr<tesseract::PageIterator> iterator(api.AnalyseLayout());
    bool inText = false;
    if (iterator && !iterator->Empty(tesseract::RIL_TEXTLINE)) do {
            if (iterator->IsAtBeginningOf(tesseract::RIL_BLOCK)) {
                inText = PTIsTextType(iterator->BlockType());
                if (inText) blocks.emplace_back();
            }
            Box line;
            if (inText && iterator->BoundingBox(tesseract::RIL_TEXTLINE, &line.left, &line.top,
                                                &line.right, &line.bottom))
                blocks.back().push_back(line);
        } while (iterator->Next(tesseract::RIL_TEXTLINE));
    api.Clear();
    std::erase_if(blocks, [](const auto& lines) { return lines.empty(); });
    return blocks;
}

// The factor that brings the text to a height the engine reads well: the median line height
// decides, and lines already tall enough stay as they are.
double enlargement(const std::vector<std::vector<Box>>& blocks) {
    // Measured on interface text of 11 to 16 pixels: 28 pixels reads as well as anything taller
    // (no character lost where 36 lost none), while lower targets start to lose characters; each
    // pixel less saves reading time with the square of the enlargement.
    constexpr double wantedLineHeight = 28;
    std::vector<int> heights;
    for (const auto& lines : blocks)
        for (const auto& line : lines) heights.push_back(line.height());
    if (heights.empty()) return 2;
    std::nth_element(heights.begin(),
                     heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2),
                     heights.end());
    const double typical = std::max(1, heights[heights.size() / 2]);
    if (typical >= 20) return 1;
    return std::min(4.0, wantedLineHeight / typical);
}

// Runs of a few lines of each block, each padded into the gaps around it so that no glyph is
// cut, yet no neighbouring line shows. Many small pieces keep every engine busy to the end; the
// cut depends on the picture alone, so a picture always reads the same.
std::vector<Box> blockPieces(const std::vector<std::vector<Box>>& blocks, const Box& bounds) {
    constexpr std::size_t linesPerPiece = 2;
    std::vector<Box> pieces;
    for (const auto& lines : blocks) {
        int left = bounds.right, right = bounds.left;
        for (const auto& line : lines) {
            left = std::min(left, line.left);
            right = std::max(right, line.right);
        }
        for (std::size_t first = 0; first < lines.size(); first += linesPerPiece) {
            const std::size_t last = std::min(lines.size(), first + linesPerPiece) - 1;
            int top = bounds.bottom, bottom = bounds.top, tallest = 0;
            for (std::size_t i = first; i <= last; ++i) {
                top = std::min(top, lines[i].top);
                bottom = std::max(bottom, lines[i].bottom);
                tallest = std::max(tallest, lines[i].height());
            }
            const int margin = std::max(4, tallest / 2);
            const int above = first == 0
                                  ? top - margin
                                  : std::max(top - margin, (lines[first - 1].bottom + top) / 2);
            const int below = last + 1 == lines.size()
                                  ? bottom + margin
                                  : std::min(bottom + margin, (bottom + lines[last + 1].top) / 2);
            Box piece{std::max(bounds.left, left - margin), std::max(bounds.top, above),
                      std::min(bounds.right, right + margin), std::min(bounds.bottom, below)};
            if (piece.width() > 0 && piece.height() > 0) pieces.push_back(piece);
        }
    }
    return pieces;
}

Piece cut(Pix* picture, const Box& box, tesseract::PageSegMode mode) {
    BOX* region = boxCreate(box.left, box.top, box.width(), box.height());
    if (region == nullptr)
        throw VornError::internalError("out of memory for the text engine's image");
    Pix* crop = pixClipRectangle(picture, region, nullptr);
    boxDestroy(&region);
    return {checked(crop), box, mode};
}

// Runs work(engine, i) for every i in [0, count) on engines of the pool, the caller's own first
// and helpers while the pool lends them. Callers store each result at its index, so the order in
// which the jobs finish never shows.
void onEngines(EnginePool::Lease& lease, const Configuration& configuration, std::size_t count,
               const std::function<void(tesseract::TessBaseAPI&, std::size_t)>& work,
               std::stop_token& stop) {
    std::atomic<std::size_t> next{0};
    const auto takeJobs = [&](tesseract::TessBaseAPI& api) {
        for (std::size_t index = next++; index < count; index = next++) {
            if (stop.stop_requested()) return;
            try {
                work(api, index);
            } catch (...) {
                next = count; // the read fails as a whole: no engine starts another job
                throw;
            }
            // Between jobs an engine holds no picture, whichever thread ends up freeing it.
            api.Clear();
        }
    };
    auto& pool = EnginePool::shared();
    const auto engines = static_cast<unsigned>(std::min(count, pool.helperLimit()));
    platform::concurrentPerform(
        engines,
        [&](std::size_t engine) {
            if (engine == 0) return takeJobs(*lease);
            // A helper that starts late, or finds every engine busy, leaves the jobs to the
            // engines already at work.
            if (next.load() >= count) return;
            auto helper = pool.tryTake(configuration);
            if (helper) takeJobs(**helper);
        },
        engines);
}

// The bounding boxes of the picture's dark backgrounds: groups of touching 32-pixel cells each
// more than half dark, widened by half a cell so that text on a background whose edge falls
// inside a cell is still whole. Dark ink on a light background never fills half a cell, so
// plain documents have none and skip the inverted reading.
std::vector<Box> darkBoxes(Pix* grey) {
    constexpr int cell = 32;
    const int width = static_cast<int>(pixGetWidth(grey));
    const int height = static_cast<int>(pixGetHeight(grey));
    const l_uint32* data = pixGetData(grey);
    const int wordsPerLine = pixGetWpl(grey);
    const int across = (width + cell - 1) / cell;
    const int down = (height + cell - 1) / cell;
    std::vector<char> dark(static_cast<std::size_t>(across) * static_cast<std::size_t>(down), 0);
    const auto at = [&](int column, int row) -> char& {
        return dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(across) +
                    static_cast<std::size_t>(column)];
    };
    std::vector<int> count(static_cast<std::size_t>(across));
    for (int row = 0; row < down; ++row) {
        std::fill(count.begin(), count.end(), 0);
        const int top = row * cell;
        const int bottom = std::min(height, top + cell);
        for (int y = top; y < bottom; ++y) {
            const l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wordsPerLine;
            for (int x = 0; x < width; ++x)
                if (GET_DATA_BYTE(line, x) < 128) ++count[static_cast<std::size_t>(x / cell)];
        }
        for (int column = 0; column < across; ++column) {
            const int cellWidth = std::min(cell, width - column * cell);
            at(column, row) =
                count[static_cast<std::size_t>(column)] * 2 > cellWidth * (bottom - top);
        }
    }
    // Each group of touching cells (sides or corners) becomes one box.
    std::vector<Box> boxes;
    std::vector<std::pair<int, int>> stack;
    for (int row = 0; row < down; ++row)
        for (int column = 0; column < across; ++column) {
            if (!at(column, row)) continue;
            at(column, row) = 0;
            Box cells{column, row, column + 1, row + 1};
            stack.emplace_back(column, row);
            while (!stack.empty()) {
                const auto [c, r] = stack.back();
                stack.pop_back();
                cells = {std::min(cells.left, c), std::min(cells.top, r),
                         std::max(cells.right, c + 1), std::max(cells.bottom, r + 1)};
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int nc = c + dc, nr = r + dr;
                        if (nc < 0 || nr < 0 || nc >= across || nr >= down || !at(nc, nr)) continue;
                        at(nc, nr) = 0;
                        stack.emplace_back(nc, nr);
                    }
            }
            boxes.push_back({std::max(0, cells.left * cell - cell / 2),
                             std::max(0, cells.top * cell - cell / 2),
                             std::min(width, cells.right * cell + cell / 2),
                             std::min(height, cells.bottom * cell + cell / 2)});
        }
    return boxes;
}

struct ReadCounter {
    ReadCounter() { ++runningReads; }
    ~ReadCounter() { --runningReads; }
    ReadCounter(const ReadCounter&) = delete;
    ReadCounter& operator=(const ReadCounter&) = delete;
};

std::string languageList(const std::vector<std::string>& languages) {
    if (languages.empty()) return "eng";
    std::string out;
    for (const auto& language : languages) {
        if (!out.empty()) out += '+';
        out += language;
    }
    return out;
}

} // namespace

std::vector<Line> read(const platform::Image& image, const Request& request, std::stop_token stop) {
    ReadCounter counting;
    if (image.width() <= 0 || image.height() <= 0) return {};
    const Configuration configuration{languageList(request.languages),
                                      request.usesLanguageCorrection, request.customWords};
    auto grey = greyPix(image);
    const Box whole{0, 0, image.width(), image.height()};
    auto lease = EnginePool::shared().take(configuration);
    if (!request.accurate) {
        const Piece piece{checked(pixClone(grey.get())), whole, tesseract::PSM_AUTO};
        return readPiece(*lease, piece, 1, stop);
    }

    // Layout analysis runs once for the picture as it is and once for each dark background,
    // inverted, since it looks for dark ink. The blocks found are then read enlarged, a few
    // lines at a time, on as many engines as the pool lends.
    auto inverted = checked(pixInvert(nullptr, grey.get()));
    const auto darkRegions = darkBoxes(grey.get());
    std::vector<Piece> layouts;
    layouts.push_back({checked(pixClone(grey.get())), whole, tesseract::PSM_AUTO});
    for (const auto& region : darkRegions)
        layouts.push_back(cut(inverted.get(), region, tesseract::PSM_AUTO));
    std::vector<std::vector<std::vector<Box>>> blocks(layouts.size());
    onEngines(
        lease, configuration, layouts.size(),
        [&](tesseract::TessBaseAPI& api, std::size_t index) {
            blocks[index] = textBlocks(api, layouts[index].crop.get());
            for (auto& lines : blocks[index])
                for (auto& line : lines)
                    line = {line.left + layouts[index].box.left, line.top + layouts[index].box.top,
                            line.right + layouts[index].box.left,
                            line.bottom + layouts[index].box.top};
        },
        stop);
    if (stop.stop_requested()) return {};
    layouts.clear();

    std::vector<std::vector<Box>> allBlocks;
    for (const auto& found : blocks) allBlocks.insert(allBlocks.end(), found.begin(), found.end());
    const double scale = enlargement(allBlocks);
    std::vector<Piece> pieces;
    for (const auto& box : blockPieces(blocks[0], whole))
        pieces.push_back(cut(grey.get(), box, tesseract::PSM_SINGLE_BLOCK));
    std::size_t plainCount = pieces.size();
    for (std::size_t region = 0; region < darkRegions.size(); ++region)
        for (const auto& box : blockPieces(blocks[region + 1], darkRegions[region]))
            pieces.push_back(cut(inverted.get(), box, tesseract::PSM_SINGLE_BLOCK));
    // Text the layout missed, too small or too faint at this size, may still read enlarged.
    if (pieces.empty()) {
        pieces.push_back({checked(pixClone(grey.get())), whole, tesseract::PSM_AUTO});
        plainCount = 1;
    }

    std::vector<std::vector<Line>> results(pieces.size());
    onEngines(
        lease, configuration, pieces.size(),
        [&](tesseract::TessBaseAPI& api, std::size_t index) {
            results[index] = readPiece(api, pieces[index], scale, stop);
        },
        stop);
    if (stop.stop_requested()) return {};
    std::vector<Line> plain;
    std::vector<Line> light;
    for (std::size_t i = 0; i < results.size(); ++i)
        for (auto& line : results[i]) (i < plainCount ? plain : light).push_back(std::move(line));
    if (light.empty()) return plain;
    return merged(std::move(plain), std::move(light));
}

std::vector<PixelRect> darkRegions(const platform::Image& image) {
    if (image.width() <= 0 || image.height() <= 0) return {};
    std::vector<PixelRect> regions;
    for (const auto& box : darkBoxes(greyPix(image).get()))
        regions.push_back({static_cast<double>(box.left), static_cast<double>(box.top),
                           static_cast<double>(box.width()), static_cast<double>(box.height())});
    return regions;
}

std::vector<PixelRect> textRegions(const platform::Image& image, std::stop_token stop) {
    ReadCounter counting;
    if (image.width() <= 0 || image.height() <= 0) return {};
    auto grey = greyPix(image);
    auto lease = EnginePool::shared().take(Configuration{"eng", true, {}});
    auto inverted = checked(pixInvert(nullptr, grey.get()));
    // Layout analysis looks for dark ink; the inverted picture shows it light text on dark.
    std::vector<PixelRect> regions;
    for (Pix* pix : {grey.get(), inverted.get()}) {
        if (stop.stop_requested()) return {};
        (*lease).SetPageSegMode(tesseract::PSM_AUTO);
        (*lease).SetImage(pix);
        std::unique_ptr<tesseract::PageIterator> iterator((*lease).AnalyseLayout());
        if (iterator && !iterator->Empty(tesseract::RIL_TEXTLINE)) do {
                int left = 0, top = 0, right = 0, bottom = 0;
                if (!iterator->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                    continue;
                const PixelRect region{static_cast<double>(left), static_cast<double>(top),
                                       static_cast<double>(right - left),
                                       static_cast<double>(bottom - top)};
                if (std::none_of(regions.begin(), regions.end(), [&](const PixelRect& known) {
                        return overlapOfSmaller(known, region) > 0.4;
                    }))
                    regions.push_back(region);
            } while (iterator->Next(tesseract::RIL_TEXTLINE));
        (*lease).Clear();
    }
    return regions;
}

std::vector<std::string> installedLanguages() {
    static const std::vector<std::string> languages = [] {
        auto lease = EnginePool::shared().take(Configuration{"eng", true, {}});
        std::vector<std::string> found;
        (*lease).GetAvailableLanguagesAsVector(&found);
        std::erase(found, "osd");
        std::sort(found.begin(), found.end());
        return found;
    }();
    return languages;
}

std::size_t activeReads() { return runningReads.load(); }

} // namespace vorn::TesseractEngine
