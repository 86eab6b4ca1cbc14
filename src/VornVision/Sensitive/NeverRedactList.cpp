#include "VornVision/Sensitive/NeverRedactList.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornVision/Sensitive/CharacterText.hpp"
#include "VornVision/Text/OCRHomoglyphs.hpp"

#include <unordered_set>

namespace vorn {

namespace {

std::string symbolOf(std::string_view character) {
    if (CharacterProperties::isWhitespace(character)) return " ";
    return rootLowerCased(character); // full rules: one character may lower to several
}

// The comparison symbols of a text: folded, then one symbol per character.
std::vector<std::string> comparable(std::string_view text) {
    const auto folded = OCRHomoglyphs::normalize(text);
    std::vector<std::string> symbols;
    for (const auto character : graphemeClusters(folded)) symbols.push_back(symbolOf(character));
    return symbols;
}

std::string joined(const std::vector<std::string>& symbols) {
    std::string out;
    for (const auto& symbol : symbols) out += symbol;
    return out;
}

} // namespace

NeverRedactList::NeverRedactList(const std::vector<std::string>& texts) {
    std::unordered_set<std::string> seen;
    for (const auto& text : texts) {
        auto norm = normalize(text);
        if (norm.empty()) continue;
        auto symbols = comparable(norm);
        if (!seen.insert(joined(symbols)).second) continue;
        m_entries.push_back(std::move(norm));
        m_patterns.push_back(std::move(symbols));
    }
}

std::string NeverRedactList::normalize(std::string_view text) {
    std::string out;
    bool pendingSpace = false;
    for (const auto character : graphemeClusters(text)) {
        if (CharacterProperties::isWhitespace(character)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out += ' ';
        pendingSpace = false;
        out += character;
    }
    return out;
}

std::string NeverRedactList::key(std::string_view text) {
    return joined(comparable(normalize(text)));
}

bool NeverRedactList::contains(std::string_view text) const {
    const auto wanted = key(text);
    for (const auto& entry : m_entries)
        if (key(entry) == wanted) return true;
    return false;
}

bool NeverRedactList::isExempt(std::string_view text) const { return !isEmpty() && contains(text); }

std::vector<CharacterRange> NeverRedactList::coveredRanges(std::string_view foldedText) const {
    std::vector<CharacterRange> ranges;
    if (m_patterns.empty() || foldedText.empty()) return ranges;
    struct Symbol {
        std::string text;
        std::int64_t start;
        std::int64_t end;
    };
    std::vector<Symbol> symbols;
    std::int64_t position = 0;
    for (const auto character : graphemeClusters(foldedText)) {
        if (CharacterProperties::isWhitespace(character)) {
            if (!symbols.empty() && symbols.back().text == " " && symbols.back().end == position)
                symbols.back().end = position + 1;
            else
                symbols.push_back({" ", position, position + 1});
        } else {
            symbols.push_back({rootLowerCased(character), position, position + 1});
        }
        ++position;
    }
    for (const auto& pattern : m_patterns) {
        const std::size_t f = pattern.size();
        if (f == 0 || f > symbols.size()) continue;
        for (std::size_t j = 0; j + f <= symbols.size(); ++j) {
            bool equal = true;
            for (std::size_t k = 0; k < f && equal; ++k) equal = symbols[j + k].text == pattern[k];
            if (equal) ranges.push_back({symbols[j].start, symbols[j + f - 1].end});
        }
    }
    return ranges;
}

} // namespace vorn

std::size_t
std::hash<vorn::NeverRedactList>::operator()(const vorn::NeverRedactList& list) const noexcept {
    std::size_t seed = 0;
    for (const auto& entry : list.entries())
        vorn::hashCombine(seed, std::hash<std::string>{}(entry));
    for (const auto& pattern : list.patterns())
        for (const auto& symbol : pattern)
            vorn::hashCombine(seed, std::hash<std::string>{}(symbol));
    return seed;
}
