#include "VornVision/Pixels/TextDiff.hpp"

#include "VornVision/Text/OCRHomoglyphs.hpp"
#include "VornVision/Text/TextLayout.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <stdexcept>

namespace vorn::TextDiff {

namespace {

// Canonically equivalent texts share one composed form, so comparing those compares texts.
std::string composed(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no NFC normaliser");
    const auto result = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU could not normalise the text");
    std::string out;
    result.toUTF8String(out);
    return out;
}

struct Kept {
    const RecognizedText* line;
    std::string comparable; // normalised and composed
};

std::vector<Kept> kept(const std::vector<RecognizedText>& lines,
                       const std::vector<PixelRect>& dropping) {
    std::vector<Kept> out;
    for (const RecognizedText& line : lines) {
        const bool dropped = std::any_of(dropping.begin(), dropping.end(), [&](const PixelRect& r) {
            return line.boundingBox.overlapRatio(r) > 0;
        });
        if (dropped) continue;
        auto text = normalized(line.string);
        if (text.empty()) continue;
        out.push_back({&line, composed(text)});
    }
    return out;
}

// Intersection over union when the boxes are at the same place, else nothing.
std::optional<double> pairing(const PixelRect& before, const PixelRect& after) {
    const double iou = before.overlapRatio(after);
    if (iou > 0 && iou >= pairingIoU) return iou;
    return std::nullopt;
}

template <class T>
void sortByPosition(std::vector<T>& items) {
    std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) {
        if (a.rect.y != b.rect.y) return a.rect.y < b.rect.y;
        return a.rect.x < b.rect.x;
    });
}

} // namespace

std::string normalized(std::string_view text) {
    const std::string folded = OCRHomoglyphs::normalize(text);
    std::string out;
    bool pendingSpace = false;
    const auto length = static_cast<std::int32_t>(folded.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(folded.data(), i, length, c);
        if (c >= 0 && u_isUWhiteSpace(c)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out += ' ';
        pendingSpace = false;
        out.append(folded, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
    return out;
}

TextDiffResult compare(const std::vector<RecognizedText>& before,
                       const std::vector<RecognizedText>& after,
                       const std::vector<PixelRect>& dropping) {
    const auto beforeLines = kept(before, dropping);
    const auto afterLines = kept(after, dropping);
    std::vector<char> matched(beforeLines.size(), 0);
    std::vector<char> used(afterLines.size(), 0);

    // Exact pass: the same text at the same place, the largest overlap winning.
    for (std::size_t i = 0; i < beforeLines.size(); ++i) {
        std::optional<std::size_t> best;
        double bestIoU = 0;
        for (std::size_t k = 0; k < afterLines.size(); ++k) {
            if (used[k] || beforeLines[i].comparable != afterLines[k].comparable) continue;
            const auto iou =
                pairing(beforeLines[i].line->boundingBox, afterLines[k].line->boundingBox);
            if (iou && (!best || *iou > bestIoU)) {
                best = k;
                bestIoU = *iou;
            }
        }
        if (best) {
            matched[i] = 1;
            used[*best] = 1;
        }
    }

    // Position pass: what is left at the same place changed, the larger overlap winning a
    // contested line.
    struct Pair {
        std::size_t before, after;
        double iou;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < beforeLines.size(); ++i) {
        if (matched[i]) continue;
        for (std::size_t k = 0; k < afterLines.size(); ++k) {
            if (used[k]) continue;
            if (const auto iou =
                    pairing(beforeLines[i].line->boundingBox, afterLines[k].line->boundingBox))
                pairs.push_back({i, k, *iou});
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.iou > b.iou; });
    TextDiffResult result;
    for (const Pair& pair : pairs) {
        if (matched[pair.before] || used[pair.after]) continue;
        matched[pair.before] = 1;
        used[pair.after] = 1;
        const RecognizedText& was = *beforeLines[pair.before].line;
        const RecognizedText& now = *afterLines[pair.after].line;
        result.changed.push_back({was.string, now.string, now.boundingBox, was.boundingBox});
    }

    for (std::size_t k = 0; k < afterLines.size(); ++k)
        if (!used[k])
            result.added.push_back({afterLines[k].line->string, afterLines[k].line->boundingBox});
    for (std::size_t i = 0; i < beforeLines.size(); ++i)
        if (!matched[i])
            result.removed.push_back(
                {beforeLines[i].line->string, beforeLines[i].line->boundingBox});
    sortByPosition(result.added);
    sortByPosition(result.removed);
    sortByPosition(result.changed);
    return result;
}

std::optional<std::string> text(const PixelRect& rect, const std::vector<RecognizedText>& lines) {
    std::vector<RecognizedText> inside;
    for (const RecognizedText& line : lines) {
        const PixelRect& box = line.boundingBox;
        if (!(box.width > 0 && box.height > 0)) continue;
        const double width = std::min(box.maxX(), rect.maxX()) - std::max(box.minX(), rect.minX());
        const double height = std::min(box.maxY(), rect.maxY()) - std::max(box.minY(), rect.minY());
        if (!(width > 0 && height > 0)) continue;
        if (width * height >= box.width * box.height / 3) inside.push_back(line);
    }
    if (inside.empty()) return std::nullopt;
    return TextLayout::fullText(inside);
}

} // namespace vorn::TextDiff
