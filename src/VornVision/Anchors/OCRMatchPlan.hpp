#pragma once

#include "VornDocument/Markup/VornAnchor.hpp"
#include "VornVision/Text/TextMatch.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// One text search that an OCR anchor's query becomes: the mode and query string chosen from the
// match kind and case option, the occurrence counted from 1, and whether to match approximately.
struct OCRMatchPlan {
    TextMatchMode mode = TextMatchMode::exact;
    std::string query;
    std::int64_t occurrence = 1;
    bool fuzzy = false;

    bool operator==(const OCRMatchPlan&) const = default;

    // Never fails; regex and line plans never match approximately.
    static OCRMatchPlan make(const VornAnchor::OCRQuery& query, bool caseSensitive, bool fuzzy);

    // "^\s*", the text's words escaped and joined with "\s+", then "\s*$".
    static std::string wholeLinePattern(const std::string& text);

    // The wanted hit, or nothing with too few. Throws invalid_argument "occurrence must be 0 or
    // greater" for an occurrence below 1, and the search's errors as VornError.
    std::optional<TextMatch> find(const std::vector<RecognizedText>& lines) const;
};

} // namespace vorn
