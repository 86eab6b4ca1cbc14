#pragma once

#include "VornVision/Text/RecognizedText.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The user's texts that automatic redaction must leave visible. Matching tolerates what text
// recognition does to a value: letter case, the width of whitespace and look-alike characters.
// A plain value: copy it and use it from any thread. Not written to JSON; callers store the
// plain list of values.
class NeverRedactList {
public:
    // The texts as the user typed them: each whitespace-normalised, empties and texts whose
    // comparison key repeats an earlier one's dropped (the first keeps its own spelling).
    NeverRedactList() = default;
    explicit NeverRedactList(const std::vector<std::string>& texts);

    const std::vector<std::string>& entries() const { return m_entries; }
    // For each entry, its comparison symbols: one text per character of the folded entry.
    const std::vector<std::vector<std::string>>& patterns() const { return m_patterns; }

    bool isEmpty() const { return m_entries.empty(); }
    // A whole-value test: an entry does not match a longer text that contains it.
    bool contains(std::string_view text) const;
    // False for an empty list, else contains().
    bool isExempt(std::string_view text) const;
    // The character ranges of an already folded text where some entry occurs, entry by entry and
    // left to right; ranges may overlap and repeat. A whitespace run in the text matches one space.
    std::vector<CharacterRange> coveredRanges(std::string_view foldedText) const;

    // Every run of whitespace made one space, none at either end.
    static std::string normalize(std::string_view text);
    // The concatenated comparison symbols of the normalised text.
    static std::string key(std::string_view text);

    bool operator==(const NeverRedactList&) const = default;

private:
    std::vector<std::string> m_entries;
    std::vector<std::vector<std::string>> m_patterns;
};

} // namespace vorn

template <>
struct std::hash<vorn::NeverRedactList> {
    std::size_t operator()(const vorn::NeverRedactList& list) const noexcept;
};
