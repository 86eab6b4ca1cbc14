#include "VornVision/Text/TextLayout.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <numeric>
#include <utility>

namespace vorn::TextLayout {

namespace {

std::string_view trimmedSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

UChar32 firstCodePoint(std::string_view character) {
    if (character.empty()) return -1;
    UChar32 c = 0;
    int32_t offset = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(character.data()), offset,
            static_cast<int32_t>(character.size()), c);
    return c;
}

bool isLetter(std::string_view character) {
    const UChar32 c = firstCodePoint(character);
    return c >= 0 && u_isalpha(c) && (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0;
}

// A character of several scalars counts as lowercase when it has case and lowercasing leaves
// it unchanged; a single scalar by its own Lowercase property.
bool isLowercase(std::string_view character) {
    const auto unicode = unicodeFromUTF8(character);
    const UChar32 c = firstCodePoint(character);
    if (c < 0) return false;
    if (unicode.countChar32() == 1) return u_hasBinaryProperty(c, UCHAR_LOWERCASE);
    auto lowered = unicode;
    lowered.toLower(icu::Locale::getRoot());
    return u_hasBinaryProperty(c, UCHAR_CASED) && lowered == unicode;
}

bool joinsAtHyphen(const std::string& paragraph, std::string_view next) {
    const auto paragraphCharacters = graphemeClusters(paragraph);
    if (paragraphCharacters.size() < 2 || paragraphCharacters.back() != "-") return false;
    if (!isLetter(paragraphCharacters[paragraphCharacters.size() - 2])) return false;
    const auto nextCharacters = graphemeClusters(next);
    return !nextCharacters.empty() && isLetter(nextCharacters.front()) &&
           isLowercase(nextCharacters.front());
}

} // namespace

std::vector<std::vector<std::size_t>> rows(const std::vector<RecognizedText>& lines) {
    std::vector<std::size_t> sorted(lines.size());
    std::iota(sorted.begin(), sorted.end(), std::size_t{0});
    std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
        const auto& boxA = lines[a].boundingBox;
        const auto& boxB = lines[b].boundingBox;
        const double centreA = boxA.y + boxA.height * 0.5;
        const double centreB = boxB.y + boxB.height * 0.5;
        if (centreA != centreB) return centreA < centreB;
        if (boxA.x != boxB.x) return boxA.x < boxB.x;
        return a < b;
    });
    struct Row {
        double top;
        double bottom;
        std::vector<std::size_t> members;
    };
    std::vector<Row> built;
    for (const auto index : sorted) {
        const auto& box = lines[index].boundingBox;
        const double top = box.y;
        const double bottom = box.y + box.height;
        if (!built.empty()) {
            auto& last = built.back();
            const double smaller = std::min(last.bottom - last.top, box.height);
            const double overlap = std::min(last.bottom, bottom) - std::max(last.top, top);
            if (smaller > 0 && overlap >= smaller * 0.5) {
                last.top = std::min(last.top, top);
                last.bottom = std::max(last.bottom, bottom);
                last.members.push_back(index);
                continue;
            }
        }
        built.push_back({top, bottom, {index}});
    }
    std::vector<std::vector<std::size_t>> result;
    result.reserve(built.size());
    for (auto& row : built) {
        std::stable_sort(row.members.begin(), row.members.end(), [&](std::size_t a, std::size_t b) {
            return lines[a].boundingBox.x < lines[b].boundingBox.x;
        });
        result.push_back(std::move(row.members));
    }
    return result;
}

std::vector<std::size_t> readingOrderIndices(const std::vector<RecognizedText>& lines) {
    std::vector<std::size_t> order;
    order.reserve(lines.size());
    for (const auto& row : rows(lines)) order.insert(order.end(), row.begin(), row.end());
    return order;
}

std::vector<RecognizedText> readingOrder(const std::vector<RecognizedText>& lines) {
    std::vector<RecognizedText> ordered;
    ordered.reserve(lines.size());
    for (const auto index : readingOrderIndices(lines)) ordered.push_back(lines[index]);
    return ordered;
}

std::optional<double> median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

std::string fullText(const std::vector<RecognizedText>& lines) {
    const auto allRows = rows(lines);
    if (allRows.empty()) return {};
    std::vector<double> positiveHeights;
    for (const auto& line : lines)
        if (line.boundingBox.height > 0) positiveHeights.push_back(line.boundingBox.height);
    const double typicalHeight = median(positiveHeights).value_or(1.0);

    std::string out;
    double previousHeight = 0;
    double previousBottom = 0;
    for (std::size_t r = 0; r < allRows.size(); ++r) {
        const auto& row = allRows[r];
        double top = lines[row.front()].boundingBox.y;
        double bottom = top + lines[row.front()].boundingBox.height;
        std::vector<double> heights;
        for (const auto index : row) {
            const auto& box = lines[index].boundingBox;
            top = std::min(top, box.y);
            bottom = std::max(bottom, box.y + box.height);
            heights.push_back(box.height);
        }
        const double height = *median(heights);
        if (r > 0) {
            const double ratio =
                std::max(previousHeight, height) / std::max(std::min(previousHeight, height), 1.0);
            const bool paragraph = ratio > 1.4 || top - previousBottom > 0.9 * typicalHeight;
            out += paragraph ? "\n\n" : "\n";
        }
        for (std::size_t i = 0; i < row.size(); ++i) {
            const auto& line = lines[row[i]];
            if (i > 0) {
                const auto& before = lines[row[i - 1]].boundingBox;
                const double gap = line.boundingBox.x - (before.x + before.width);
                const double limit =
                    line.boundingBox.height <= 1 ? 1.5 : 1.5 * line.boundingBox.height;
                out += gap > limit ? '\t' : ' ';
            }
            out += trimmedSpacesAndTabs(line.string);
        }
        previousHeight = height;
        previousBottom = bottom;
    }
    return out;
}

std::string text(const std::vector<RecognizedText>& lines, bool keepsLineBreaks) {
    auto full = fullText(lines);
    return keepsLineBreaks ? full : unwrapped(full);
}

std::string unwrapped(std::string_view input) {
    std::string normalized;
    normalized.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '\r') {
            normalized += '\n';
            if (i + 1 < input.size() && input[i + 1] == '\n') ++i;
        } else {
            normalized += input[i];
        }
    }
    std::vector<std::string> paragraphs;
    std::string current;
    std::size_t start = 0;
    while (true) {
        const auto end = normalized.find('\n', start);
        const auto piece = trimmedSpacesAndTabs(
            std::string_view(normalized)
                .substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (piece.empty()) {
            if (!current.empty()) paragraphs.push_back(std::exchange(current, {}));
        } else if (current.empty()) {
            current = piece;
        } else if (joinsAtHyphen(current, piece)) {
            current.pop_back();
            current += piece;
        } else {
            current += ' ';
            current += piece;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (!current.empty()) paragraphs.push_back(std::move(current));
    std::string out;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) out += '\n';
        out += paragraphs[i];
    }
    return out;
}

} // namespace vorn::TextLayout
