#include "VornVision/Text/TextRecognizer.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Continuation.hpp"
#include "Platform/Concurrency/Timeout.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Pixels/InkBounds.hpp"
#include "VornVision/Pixels/LumaPlane.hpp"
#include "VornVision/Text/PixelGeometry.hpp"
#include "VornVision/Text/TesseractEngine.hpp"
#include "VornVision/Text/TextLayout.hpp"

#include <unicode/locid.h>
#include <unicode/uloc.h>

#include <asio/post.hpp>
#include <asio/this_coro.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace vorn {

namespace {

constexpr const char* requestName = "Text recognition";

// Engine names map to identifiers through ICU's three-letter codes; the engine's script
// variants carry the script.
struct InstalledLanguage {
    std::string maximal;    // "en-Latn-US"
    std::string engineName; // "eng"
};

std::string maximalIdentifier(const icu::Locale& locale) {
    icu::Locale maximal(locale);
    UErrorCode status = U_ZERO_ERROR;
    maximal.addLikelySubtags(status);
    if (U_FAILURE(status)) return {};
    return maximal.toLanguageTag<std::string>(status);
}

std::string minimalIdentifier(const icu::Locale& locale) {
    icu::Locale minimal(locale);
    UErrorCode status = U_ZERO_ERROR;
    minimal.minimizeSubtags(status);
    if (U_FAILURE(status)) return {};
    return minimal.toLanguageTag<std::string>(status);
}

icu::Locale localeFor(const std::string& identifier) {
    UErrorCode status = U_ZERO_ERROR;
    auto locale = icu::Locale::forLanguageTag(identifier, status);
    return U_FAILURE(status) ? icu::Locale("") : locale;
}

std::optional<std::string> twoLetterCode(std::string_view threeLetters) {
    for (const char* const* code = uloc_getISOLanguages(); *code != nullptr; ++code)
        if (threeLetters == uloc_getISO3Language(*code)) return std::string(*code);
    return std::nullopt;
}

const std::vector<InstalledLanguage>& installedLanguages() {
    static const std::vector<InstalledLanguage> languages = [] {
        static const std::map<std::string, std::string> scripts{
            {"sim", "Hans"}, {"tra", "Hant"}, {"latn", "Latn"}, {"cyrl", "Cyrl"}};
        std::vector<InstalledLanguage> found;
        for (const auto& engineName : TesseractEngine::installedLanguages()) {
            const auto underscore = engineName.find('_');
            const auto code = twoLetterCode(engineName.substr(0, underscore));
            if (!code) continue;
            std::string tag = *code;
            if (underscore != std::string::npos) {
                const auto script = scripts.find(engineName.substr(underscore + 1));
                if (script == scripts.end()) continue;
                tag += "-" + script->second;
            }
            auto maximal = maximalIdentifier(localeFor(tag));
            if (!maximal.empty()) found.push_back({std::move(maximal), engineName});
        }
        return found;
    }();
    return languages;
}

std::vector<std::string> engineNames(const std::vector<std::string>& maximalIdentifiers) {
    std::vector<std::string> names;
    for (const auto& identifier : maximalIdentifiers)
        for (const auto& language : installedLanguages())
            if (language.maximal == identifier) {
                if (std::find(names.begin(), names.end(), language.engineName) == names.end())
                    names.push_back(language.engineName);
                break;
            }
    return names;
}

// The engine finds its boxes on an enlarged picture, so an edge may fall up to a pixel inside
// the ink. Two pixels more on every side hold all of the ink and the one pixel of margin that
// tightening keeps around it; tightening then gives each line its whole-pixel ink bounds, the
// same at any enlargement, so that lines of one type size keep comparable heights however the
// picture was cut up and scaled.
PixelRect widened(const PixelRect& box, double imageWidth, double imageHeight) {
    return PixelGeometry::clippedToImage({box.x - 2, box.y - 2, box.width + 4, box.height + 4},
                                         imageWidth, imageHeight);
}

RecognizedText lineFrom(const TesseractEngine::Line& engineLine, double imageWidth,
                        double imageHeight) {
    RecognizedText line;
    for (std::size_t i = 0; i < engineLine.words.size(); ++i) {
        if (i > 0) line.string += ' ';
        line.string += engineLine.words[i].text;
    }
    line.confidence = engineLine.confidence;
    line.boundingBox = widened(engineLine.box, imageWidth, imageHeight);
    const auto ranges = RecognizedText::wordRanges(line.string);
    const auto boundaries = graphemeBoundaries(line.string);
    const auto count = static_cast<std::int64_t>(boundaries.size()) - 1;
    const RecognizedText provisional{
        .string = line.string, .confidence = 0, .boundingBox = line.boundingBox, .words = {}};
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const auto lower = std::clamp<std::int64_t>(ranges[i].lowerBound, 0, count);
        const auto upper = std::clamp<std::int64_t>(ranges[i].upperBound, lower, count);
        std::optional<PixelRect> box;
        // The engine's words are the runs of the joined text one for one, unless a word held
        // whitespace of its own; then the share of the line stands in.
        if (ranges.size() == engineLine.words.size())
            box = widened(engineLine.words[i].box, imageWidth, imageHeight);
        else
            box = provisional.boundingBoxForCharacterRange({lower, upper});
        if (!box) continue;
        line.words.push_back(
            {.string = line.string.substr(boundaries[lower], boundaries[upper] - boundaries[lower]),
             .range = ranges[i],
             .boundingBox = *box});
    }
    return line;
}

} // namespace

TextRecognizer::TextRecognizer(VisionCall::Duration timeout, std::optional<int> maximumTileWidth)
    : m_timeout(timeout), m_maximumTileWidth(maximumTileWidth) {}

std::shared_ptr<const TextRecognizing> TextRecognizer::limited(VisionCall::Duration timeout) const {
    return std::make_shared<TextRecognizer>(timeout, m_maximumTileWidth);
}

std::optional<double>
TextRecognizer::effectiveMinimumTextHeightFraction(const TextRecognitionOptions& options) {
    if (!options.minimumTextHeightFraction)
        return options.level == TextRecognitionOptions::Level::fast ? std::optional<double>(0.0)
                                                                    : std::nullopt;
    const double fraction = *options.minimumTextHeightFraction;
    if (!(fraction >= 0 && fraction <= 1))
        throw VornError::invalidArgument("minimumTextHeightFraction must be within 0...1");
    return fraction;
}

std::vector<std::string>
TextRecognizer::resolveLanguages(const std::vector<std::string>& requested,
                                 const std::vector<std::string>& supported) {
    std::vector<std::string> taken;
    std::vector<std::string> unsupported;
    for (const auto& identifier : requested) {
        const auto locale = localeFor(identifier);
        const auto minimal = minimalIdentifier(locale);
        const auto maximal = maximalIdentifier(locale);
        const std::string languageCode = locale.getLanguage();
        const std::string* match = nullptr;
        for (const auto& candidate : supported) {
            const auto candidateLocale = localeFor(candidate);
            if ((!minimal.empty() && minimalIdentifier(candidateLocale) == minimal) ||
                (!maximal.empty() && maximalIdentifier(candidateLocale) == maximal)) {
                match = &candidate;
                break;
            }
        }
        if (match == nullptr && !languageCode.empty())
            for (const auto& candidate : supported)
                if (languageCode == localeFor(candidate).getLanguage()) {
                    match = &candidate;
                    break;
                }
        if (match != nullptr)
            taken.push_back(*match);
        else
            unsupported.push_back(identifier);
    }
    if (!unsupported.empty()) {
        std::string list;
        for (const auto& identifier : unsupported) list += (list.empty() ? "" : ", ") + identifier;
        throw VornError::invalidArgument("Unsupported OCR language(s): " + list);
    }
    return taken;
}

std::vector<std::string> TextRecognizer::supportedLanguages(TextRecognitionOptions::Level) {
    std::vector<std::string> identifiers;
    for (const auto& language : installedLanguages()) identifiers.push_back(language.maximal);
    return identifiers;
}

std::string TextRecognizer::fullText(const std::vector<RecognizedText>& lines) {
    return TextLayout::fullText(lines);
}

asio::awaitable<std::vector<RecognizedText>>
TextRecognizer::recognize(platform::Image image, TextRecognitionOptions options) const {
    platform::checkCancellation(co_await asio::this_coro::cancellation_state);
    const auto minimumFraction = effectiveMinimumTextHeightFraction(options);
    TesseractEngine::Request request{.accurate =
                                         options.level == TextRecognitionOptions::Level::accurate,
                                     .usesLanguageCorrection = options.usesLanguageCorrection,
                                     .languages = {},
                                     .customWords = options.customWords};
    if (!options.languages.empty())
        request.languages =
            engineNames(resolveLanguages(options.languages, supportedLanguages(options.level)));

    std::vector<TesseractEngine::Line> engineLines;
    // g++ 12 frees temporaries with destructors inside a co_await expression twice: name them.
    std::function<std::vector<TesseractEngine::Line>(std::stop_token)> work =
        [image, request](std::stop_token stop) {
            return TesseractEngine::read(image, request, stop);
        };
    std::string name = requestName;
    try {
        engineLines = co_await VisionCall::run(std::move(name), m_timeout, std::move(work));
    } catch (...) {
        VisionCall::rethrowFailure(requestName);
    }
    platform::checkCancellation(co_await asio::this_coro::cancellation_state);

    const double width = image.width();
    const double height = image.height();
    std::vector<RecognizedText> lines;
    for (const auto& engineLine : engineLines) {
        auto line = lineFrom(engineLine, width, height);
        if (line.string.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        // The engine has no lower size limit of its own: smaller lines are left out here.
        if (minimumFraction && *minimumFraction > 0 &&
            line.boundingBox.height < *minimumFraction * height)
            continue;
        lines.push_back(std::move(line));
    }
    if (const auto plane = LumaPlane::fromImage(image)) lines = InkBounds::tighten(lines, *plane);
    co_return TextLayout::readingOrder(lines);
}

namespace TextRecognitionProbe {

namespace {

bool readsAWhiteImage() {
    try {
        platform::Image white(64, 64, platform::PixelFormat::argb32Premultiplied);
        std::fill(white.mutablePixels(), white.mutablePixels() + white.byteCount(),
                  std::uint8_t{255});
        (void)TesseractEngine::read(white, {}, std::stop_token());
        return true;
    } catch (...) {
        return false;
    }
}

// The process's one check and the callers waiting for its answer. Any thread.
class Probe {
public:
    void join(const platform::Continuation<bool>& caller) {
        std::unique_lock lock(m_mutex);
        if (m_answer) {
            const bool known = *m_answer;
            lock.unlock();
            caller.resume(known);
            return;
        }
        m_waiting.push_back(caller);
        if (std::exchange(m_started, true)) return;
        lock.unlock();
        // The engine call blocks: it runs on the pool, never on a caller's executor.
        asio::post(platform::WorkPool::shared().executor(), [this] { answer(readsAWhiteImage()); });
    }

private:
    void answer(bool works) {
        std::vector<platform::Continuation<bool>> waiting;
        {
            std::lock_guard lock(m_mutex);
            m_answer = works;
            waiting.swap(m_waiting);
        }
        // A caller that gave up at its time-limit has ended its wait already; resuming it again
        // does nothing.
        for (const auto& caller : waiting) caller.resume(works);
    }

    std::mutex m_mutex;
    std::optional<bool> m_answer;                        // guarded by m_mutex
    bool m_started = false;                              // guarded by m_mutex
    std::vector<platform::Continuation<bool>> m_waiting; // guarded by m_mutex
};

Probe& probe() {
    static Probe shared;
    return shared;
}

} // namespace

asio::awaitable<bool> works() {
    const VisionCall::Duration limit = std::chrono::seconds(30);
    auto start = [](const platform::Continuation<bool>& caller) { probe().join(caller); };
    std::string message = VisionCall::timeoutMessage(requestName, limit);
    bool works = false;
    // g++ 12 mishandles co_return co_await inside a try block: await into a variable.
    try {
        works = co_await platform::withTimeout(limit, std::move(message),
                                               platform::withContinuation<bool>(std::move(start)));
    } catch (const platform::CancellationError&) {
        throw;
    } catch (const VornError& error) {
        if (error.code() == VornError::Code::timeout) VisionCall::logAbandoned(requestName, limit);
        works = false;
    }
    co_return works;
}

} // namespace TextRecognitionProbe

} // namespace vorn
