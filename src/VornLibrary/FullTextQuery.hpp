#pragma once

#include "VornLibrary/LibraryQuery.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vorn {

// Turns typed search text into FTS5 expressions, and FTS5 excerpts back into plain text with
// highlight ranges. The expressions hold only quoted tokens, the operators AND, OR and NOT,
// parentheses and the prefix star, whatever the text: FTS5 syntax and SQL typed by the user are
// searched for as words, never obeyed. The text is cut into tokens by the same rule the Library
// tokenizer applies, so typed words and indexed tokens line up. Pure functions; any thread.
namespace FullTextQuery {

// One typed term: its tokens (never empty), whether it was quoted, whether it had a leading
// hyphen.
struct Term {
    std::vector<std::string> tokens{};
    bool isPhrase = false;
    bool isExcluded = false;

    bool operator==(const Term&) const = default;
};

// The all-words form. `exclusion` comes only without a `match`: it is for a text of excluded
// terms alone, whose rows are those the expression does not find.
struct Expressions {
    std::optional<std::string> match{};
    std::optional<std::string> exclusion{};

    bool operator==(const Expressions&) const = default;
};

// The any-word form: `match` finds rows holding every phrase and at least one word; `terms[i]`
// finds the rows holding `words[i]`; `ignored` are the stop words left out, in input order.
struct AnyWordQuery {
    std::optional<std::string> match{};
    std::vector<std::string> words{};
    std::vector<std::string> terms{};
    std::vector<std::string> ignored{};

    bool operator==(const AnyWordQuery&) const = default;
};

// The markers the search asks SQLite's snippet function to put around matched tokens.
inline constexpr std::string_view highlightStart = "\x02";
inline constexpr std::string_view highlightEnd = "\x03";

// Lower-case words an any-word search leaves out while other words remain.
const std::unordered_set<std::string>& stopWords();

std::vector<Term> parse(std::string_view text);
std::vector<std::string> tokenize(std::string_view text);

Expressions expressions(const std::optional<std::string>& text);
std::optional<std::string> matchExpression(const std::optional<std::string>& text);
AnyWordQuery anyWordExpressions(const std::optional<std::string>& text);

// Markers removed, line breaks made spaces, and each highlight that covers at least one
// character kept as a range of user-perceived characters; a highlight left open is dropped.
LibrarySnippet parseSnippet(std::string_view excerpt);

} // namespace FullTextQuery

} // namespace vorn
