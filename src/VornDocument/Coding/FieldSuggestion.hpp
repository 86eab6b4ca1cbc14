#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// "Did you mean": the allowed name nearest to an unknown one by edit distance. Characters are
// user-perceived characters (grapheme clusters) compared by canonical equivalence, so "é" as one
// code point and as "e" + combining accent are the same character. Pure; any thread.
class FieldSuggestion {
public:
    // The candidate nearest to the name, returned whole and exactly as given, or nothing when
    // none lies within the threshold: 1 edit for names of up to 5 characters, 2 for 6 to 8, 3
    // for longer ones. Both sides are lower-cased; a dotted candidate ("style.color") is
    // compared by its last piece. Ties keep the earlier candidate. The candidates are read once,
    // in order.
    template <std::ranges::input_range Candidates>
    requires std::convertible_to<std::ranges::range_reference_t<Candidates>, std::string_view>
    static std::optional<std::string> closest(std::string_view name, Candidates&& candidates) {
        const Query query(name);
        std::optional<std::string> best;
        std::size_t bestDistance = 0;
        for (auto&& candidate : candidates) {
            const std::string_view text = candidate;
            const auto d = query.distanceTo(text);
            if (d <= query.threshold() && (!best || d < bestDistance)) {
                best = std::string(text);
                bestDistance = d;
            }
        }
        return best;
    }

    static std::optional<std::string> closest(std::string_view name,
                                              std::initializer_list<std::string_view> candidates) {
        return closest<std::initializer_list<std::string_view>&>(name, candidates);
    }

    // Levenshtein distance in characters, case-sensitive; a swap of neighbours costs 2.
    static std::size_t distance(std::string_view first, std::string_view second);

private:
    // The lower-cased unknown name, split into characters once for all candidates.
    class Query {
    public:
        explicit Query(std::string_view name);
        std::size_t threshold() const { return m_threshold; }
        std::size_t distanceTo(std::string_view candidate) const;

    private:
        std::vector<std::u16string> m_characters;
        std::size_t m_threshold;
    };
};

} // namespace vorn
