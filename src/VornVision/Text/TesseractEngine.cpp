#include "VornVision/Text/TesseractEngine.hpp"

#include "Platform/Concurrency/ConcurrentLoop.hpp"
#include "VornCore/VornError.hpp"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace vorn::TesseractEngine {

namespace {

std::atomic<std::size_t> runningReads{0};

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

struct APIDeleter {
    void operator()(tesseract::TessBaseAPI* api) const {
        api->End();
        delete api;
    }
};
using APIPtr = std::unique_ptr<tesseract::TessBaseAPI, APIDeleter>;

// What an engine object is loaded with; objects are only reused for the same configuration.
struct Configuration {
    std::string languages;
    bool usesLanguageCorrection = true;
    std::vector<std::string> customWords;

    std::string key() const {
        std::string out = languages + (usesLanguageCorrection ? "|c|" : "|n|");
        for (const auto& word : customWords) out += word + '\n';
        return out;
    }
};

// The engine reads its thread limit for OpenMP when it first runs; one thread per object keeps
// parallel reads from multiplying threads. Effective when nothing has started OpenMP before.
void limitEngineThreads() {
    static std::once_flag once;
    std::call_once(once, [] { ::setenv("OMP_THREAD_LIMIT", "1", 0); });
}

APIPtr makeAPI(const Configuration& configuration) {
    limitEngineThreads();
    std::vector<std::string> names{"debug_file"};
    std::vector<std::string> values{"/dev/null"};
    if (!configuration.usesLanguageCorrection) {
        names.insert(names.end(), {"load_system_dawg", "load_freq_dawg"});
        values.insert(values.end(), {"0", "0"});
    }
    std::string wordsFile;
    if (!configuration.customWords.empty()) {
        char path[] = "/tmp/kivvo-ocr-words-XXXXXX";
        const int fd = ::mkstemp(path);
        if (fd < 0) throw VornError::internalError("could not write the custom words");
        wordsFile = path;
        std::string content;
        for (const auto& word : configuration.customWords) content += word + '\n';
        const bool written =
            ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        ::close(fd);
        if (!written) {
            std::filesystem::remove(wordsFile);
            throw VornError::internalError("could not write the custom words");
        }
        names.emplace_back("user_words_file");
        values.push_back(wordsFile);
    }
    APIPtr api(new tesseract::TessBaseAPI());
    const int status = api->Init(nullptr, configuration.languages.c_str(), tesseract::OEM_LSTM_ONLY,
                                 nullptr, 0, &names, &values, false);
    if (!wordsFile.empty()) std::filesystem::remove(wordsFile); // read during Init
    if (status != 0) throw VornError::internalError("the text engine could not load its models");
    return api;
}

// Idle engine objects by configuration. Never destroyed: a read abandoned at its time-out may
// still hand its object back while the process exits.
class Pool {
public:
    class Lease {
    public:
        Lease(Pool& pool, std::string key, APIPtr api)
            : m_pool(pool), m_key(std::move(key)), m_api(std::move(api)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { m_pool.giveBack(m_key, std::move(m_api)); }
        tesseract::TessBaseAPI& operator*() const { return *m_api; }

    private:
        Pool& m_pool;
        std::string m_key;
        APIPtr m_api;
    };

    static Pool& shared() {
        static Pool* pool = new Pool();
        return *pool;
    }

    Lease take(const Configuration& configuration) {
        auto key = configuration.key();
        {
            std::lock_guard lock(m_mutex);
            auto& idle = m_idle[key];
            if (!idle.empty()) {
                auto api = std::move(idle.back());
                idle.pop_back();
                return Lease(*this, std::move(key), std::move(api));
            }
        }
        // Loading the models takes a while: never under the lock.
        auto api = makeAPI(configuration);
        // The engine's own caches are statics made during the first load, and their destructors
        // report objects still in use through other statics that may already be gone. Ending
        // the idle objects first, at exit, leaves nothing in use; registering after that first
        // load makes this run before those statics are destroyed.
        static std::once_flag endAtExit;
        std::call_once(endAtExit, [] { std::atexit([] { shared().endIdle(); }); });
        return Lease(*this, std::move(key), std::move(api));
    }

    void endIdle() {
        std::map<std::string, std::vector<APIPtr>> ending;
        {
            std::lock_guard lock(m_mutex);
            ending.swap(m_idle);
        }
    }

private:
    void giveBack(const std::string& key, APIPtr api) {
        if (!api) return;
        api->Clear();
        std::lock_guard lock(m_mutex);
        m_idle[key].push_back(std::move(api));
    }

    std::mutex m_mutex;
    std::map<std::string, std::vector<APIPtr>> m_idle;
};

// The picture as grey levels, composited over white, in the engine's own image type.
PixPtr greyPix(const platform::Image& image) {
    const int width = image.width();
    const int height = image.height();
    PixPtr pix(pixCreate(width, height, 8));
    if (!pix) throw VornError::internalError("out of memory for the text engine's image");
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

PixelRect scaledBack(int left, int top, int right, int bottom, double scale) {
    return {left / scale, top / scale, (right - left) / scale, (bottom - top) / scale};
}

std::string takeText(char* text) {
    std::string out = text != nullptr ? text : "";
    delete[] text;
    return out;
}

// One reading of a prepared picture; boxes are divided by `scale` back to the caller's pixels.
std::vector<Line> readPix(tesseract::TessBaseAPI& api, Pix* pix, double scale,
                          std::stop_token& stop) {
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(pix);
    // Screens are about 96 dots per inch; the engine's size rules expect the real figure.
    api.SetSourceResolution(static_cast<int>(96 * scale));
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &stopRequested;
    monitor.cancel_this = &stop;
    const int status = api.Recognize(&monitor);
    if (stop.stop_requested()) return {};
    if (status != 0) throw VornError::internalError("the text engine could not read the image");
    std::vector<Line> lines;
    std::unique_ptr<tesseract::ResultIterator> iterator(api.GetIterator());
    if (!iterator || iterator->Empty(tesseract::RIL_WORD)) return lines;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (iterator->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            Line line;
            if (iterator->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                line.box = scaledBack(left, top, right, bottom, scale);
            line.confidence =
                std::clamp(iterator->Confidence(tesseract::RIL_TEXTLINE) / 100.0, 0.0, 1.0);
            lines.push_back(std::move(line));
        }
        if (lines.empty()) continue;
        auto text = takeText(iterator->GetUTF8Text(tesseract::RIL_WORD));
        if (text.find_first_not_of(" \t\n") == std::string::npos) continue;
        Word word{.text = std::move(text), .box = {}};
        if (iterator->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
            word.box = scaledBack(left, top, right, bottom, scale);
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

// The factor that brings the text to a height the engine reads well, from layout analysis.
double enlargement(tesseract::TessBaseAPI& api, Pix* grey) {
    constexpr double wantedLineHeight = 36;
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(grey);
    std::vector<int> heights;
    std::unique_ptr<tesseract::PageIterator> iterator(api.AnalyseLayout());
    if (iterator && !iterator->Empty(tesseract::RIL_TEXTLINE)) do {
            int left = 0, top = 0, right = 0, bottom = 0;
            if (iterator->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                heights.push_back(bottom - top);
        } while (iterator->Next(tesseract::RIL_TEXTLINE));
    api.Clear();
    if (heights.empty()) return 2;
    std::nth_element(heights.begin(),
                     heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2),
                     heights.end());
    const double typical = std::max(1, heights[heights.size() / 2]);
    if (typical >= 20) return 1;
    return std::min(4.0, wantedLineHeight / typical);
}

// Whether some part of the picture has a dark background: a 64-pixel block more than half
// dark. Dark ink on a light background never fills half a block, so plain documents skip the
// inverted reading, which costs as much as the plain one.
bool hasDarkBackground(Pix* grey) {
    constexpr int block = 64;
    const int width = static_cast<int>(pixGetWidth(grey));
    const int height = static_cast<int>(pixGetHeight(grey));
    const l_uint32* data = pixGetData(grey);
    const int wordsPerLine = pixGetWpl(grey);
    const int blocksAcross = (width + block - 1) / block;
    for (int top = 0; top < height; top += block) {
        std::vector<int> dark(static_cast<std::size_t>(blocksAcross), 0);
        const int bottom = std::min(height, top + block);
        for (int y = top; y < bottom; ++y) {
            const l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wordsPerLine;
            for (int x = 0; x < width; ++x)
                if (GET_DATA_BYTE(line, x) < 128) ++dark[static_cast<std::size_t>(x / block)];
        }
        for (int b = 0; b < blocksAcross; ++b) {
            const int blockWidth = std::min(block, width - b * block);
            if (dark[static_cast<std::size_t>(b)] * 2 > blockWidth * (bottom - top)) return true;
        }
    }
    return false;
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
    auto lease = Pool::shared().take(configuration);
    if (!request.accurate) return readPix(*lease, grey.get(), 1, stop);
    const bool readsInverted = hasDarkBackground(grey.get());

    const double scale = enlargement(*lease, grey.get());
    PixPtr prepared(scale == 1 ? pixClone(grey.get())
                               : pixScaleGrayLI(grey.get(), static_cast<float>(scale),
                                                static_cast<float>(scale)));
    if (!prepared) throw VornError::internalError("out of memory for the text engine's image");
    if (!readsInverted) return readPix(*lease, prepared.get(), scale, stop);
    PixPtr invertedPix(pixInvert(nullptr, prepared.get()));
    if (!invertedPix) throw VornError::internalError("out of memory for the text engine's image");
    // The inverted picture is read beside the plain one, on an engine object of its own.
    std::vector<Line> plain;
    std::vector<Line> inverted;
    platform::concurrentPerform(2, [&](std::size_t reading) {
        if (reading == 0) {
            plain = readPix(*lease, prepared.get(), scale, stop);
            return;
        }
        auto second = Pool::shared().take(configuration);
        inverted = readPix(*second, invertedPix.get(), scale, stop);
    });
    if (stop.stop_requested()) return {};
    return merged(std::move(plain), std::move(inverted));
}

std::vector<PixelRect> textRegions(const platform::Image& image, std::stop_token stop) {
    ReadCounter counting;
    if (image.width() <= 0 || image.height() <= 0) return {};
    auto grey = greyPix(image);
    auto lease = Pool::shared().take(Configuration{"eng", true, {}});
    PixPtr inverted(pixInvert(nullptr, grey.get()));
    if (!inverted) throw VornError::internalError("out of memory for the text engine's image");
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
                const auto region = scaledBack(left, top, right, bottom, 1);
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
        auto lease = Pool::shared().take(Configuration{"eng", true, {}});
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
