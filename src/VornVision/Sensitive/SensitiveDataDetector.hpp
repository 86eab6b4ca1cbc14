#pragma once

#include "VornVision/Sensitive/NeverRedactList.hpp"
#include "VornVision/Sensitive/RedactionCategory.hpp"
#include "VornVision/Sensitive/SensitiveFinding.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// Finds secrets and personal data in recognised lines (answering with rectangles to cover) and
// in plain strings (answering with character ranges). Nothing here fails: bad input yields
// fewer hits. A plain value; every call is independent, so any thread may scan.
class SensitiveDataDetector {
public:
    struct Options {
        SensitiveKindSet kinds; // kinds to report
        double minimumConfidence = 0.5;
        NeverRedactList neverRedact;

        bool operator==(const Options&) const = default;
    };

    // (line index, character range) pair of a candidate.
    using CandidateSegment = std::pair<std::int64_t, CharacterRange>;

    // An unfinished hit of the rule table, refined into a finding or a text match.
    struct Candidate {
        SensitiveKind kind = SensitiveKind::email;
        double confidence = 0;
        std::vector<CandidateSegment> segments; // at least one, in text order
        std::string preview;
        std::int64_t priority = 0; // the smaller number wins an overlap

        bool operator==(const Candidate&) const = default;
    };

    // Recognised lines that the recogniser split, rejoined into one visual line.
    struct LogicalLine {
        std::vector<std::int64_t> members; // indices of the joined lines, left to right
        std::vector<std::int64_t> starts;  // where each member's text begins in string
        std::string string;

        bool operator==(const LogicalLine&) const = default;
    };

    explicit SensitiveDataDetector(Options options) : options(std::move(options)) {}

    Options options;

    // Findings in recognised lines, in position order.
    std::vector<SensitiveFinding> detect(const std::vector<RecognizedText>& lines) const;
    // With every kind, an empty never-redact list and minimum confidence 0.5.
    static std::vector<SensitiveFinding>
    detectWithDefaults(const std::vector<RecognizedText>& lines);
    // Matches in a plain string, positions counted over the whole string.
    std::vector<SensitiveTextMatch> detectInString(std::string_view text) const;

    // The shared core: candidates over the given texts, their list positions being line indices.
    std::vector<Candidate> scan(const std::vector<std::string>& lines) const;

    static std::vector<LogicalLine> logicalLines(const std::vector<RecognizedText>& lines);
    // Where a range of a logical line's string lies in its members' own texts.
    static std::vector<CandidateSegment> pieces(const CharacterRange& range,
                                                const LogicalLine& line,
                                                const std::vector<RecognizedText>& texts);
    // A single-segment candidate of a whole-token kind widened to the token around it.
    static Candidate extendToToken(const Candidate& candidate,
                                   const std::vector<std::string>& lines);

    // The 14 kinds whose hits are widened to the whole token.
    static const SensitiveKindSet& tokenKinds();
};

} // namespace vorn
