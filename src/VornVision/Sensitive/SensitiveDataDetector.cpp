#include "VornVision/Sensitive/SensitiveDataDetector.hpp"

#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Sensitive/CharacterText.hpp"
#include "VornVision/Sensitive/RedactionPreview.hpp"
#include "VornVision/Sensitive/Rules.hpp"
#include "VornVision/Text/LogicalLines.hpp"
#include "VornVision/Text/OCRHomoglyphs.hpp"
#include "VornVision/Text/PixelGeometry.hpp"
#include "VornVision/VornVisionModule.hpp"

#include <spdlog/logger.h>

#include <algorithm>
#include <map>
#include <numeric>

namespace vorn {

namespace {

using Candidate = SensitiveDataDetector::Candidate;

spdlog::logger& detectorLogger() {
    static const auto logger = VornLog::logger(VornVisionModule::name);
    return *logger;
}

bool isTokenCharacter(std::string_view character) {
    static constexpr std::string_view extra = "_-+/.~";
    return CharacterProperties::isLetter(character) || CharacterProperties::isNumber(character) ||
           (character.size() == 1 && extra.find(character[0]) != std::string_view::npos);
}

bool isOneOf(std::string_view character, std::string_view set) {
    return character.size() == 1 && set.find(character[0]) != std::string_view::npos;
}

bool isLineBreak(std::string_view character) {
    if (character == "\r\n") return true;
    static const std::vector<std::string_view> breaks{"\n",     "\r",     "\v",    "\f",
                                                      "\u0085", "\u2028", "\u2029"};
    return std::find(breaks.begin(), breaks.end(), character) != breaks.end();
}

bool segmentsOverlap(const SensitiveDataDetector::CandidateSegment& a,
                     const SensitiveDataDetector::CandidateSegment& b) {
    return a.first == b.first && !a.second.isEmpty() && !b.second.isEmpty() &&
           a.second.overlaps(b.second);
}

} // namespace

const SensitiveKindSet& SensitiveDataDetector::tokenKinds() {
    using K = SensitiveKind;
    static const SensitiveKindSet kinds{
        K::jwt,         K::awsAccessKey, K::awsSecretKey, K::githubToken,     K::gitlabToken,
        K::slackToken,  K::stripeKey,    K::openAIKey,    K::anthropicKey,    K::googleAPIKey,
        K::bearerToken, K::password,     K::apiKey,       K::highEntropyToken};
    return kinds;
}

// The joining rules are the recognised-text ones; the detector keeps its signed indices.
std::vector<SensitiveDataDetector::LogicalLine>
SensitiveDataDetector::logicalLines(const std::vector<RecognizedText>& lines) {
    std::vector<LogicalLine> out;
    for (auto& joined : LogicalLines::logicalLines(lines)) {
        LogicalLine line{
            .members = {}, .starts = std::move(joined.starts), .string = std::move(joined.string)};
        for (const auto member : joined.members)
            line.members.push_back(static_cast<std::int64_t>(member));
        out.push_back(std::move(line));
    }
    return out;
}

std::vector<SensitiveDataDetector::CandidateSegment>
SensitiveDataDetector::pieces(const CharacterRange& range, const LogicalLine& line,
                              const std::vector<RecognizedText>& texts) {
    LogicalLines::LogicalLine joined{.members = {}, .starts = line.starts, .string = line.string};
    std::vector<std::int64_t> starts;
    for (std::size_t k = 0; k < line.members.size() && k < line.starts.size(); ++k) {
        const auto member = line.members[k];
        if (member < 0 || static_cast<std::size_t>(member) >= texts.size()) continue;
        joined.members.push_back(static_cast<std::size_t>(member));
        starts.push_back(line.starts[k]);
    }
    joined.starts = std::move(starts);
    std::vector<CandidateSegment> out;
    for (const auto& piece : LogicalLines::pieces(range, joined, texts))
        out.push_back({static_cast<std::int64_t>(piece.lineIndex), piece.range});
    return out;
}

Candidate SensitiveDataDetector::extendToToken(const Candidate& candidate,
                                               const std::vector<std::string>& lines) {
    if (!tokenKinds().contains(candidate.kind) || candidate.segments.size() != 1) return candidate;
    const auto& [index, range] = candidate.segments.front();
    if (index < 0 || static_cast<std::size_t>(index) >= lines.size()) return candidate;
    const CharacterText c{lines[static_cast<std::size_t>(index)]};
    if (range.lowerBound < 0 || range.upperBound > c.size() || range.lowerBound > range.upperBound)
        return candidate;
    auto lower = range.lowerBound;
    while (lower > 0 && isTokenCharacter(c.at(lower - 1))) --lower;
    while (lower < range.lowerBound && isOneOf(c.at(lower), "./~+")) ++lower;
    auto upper = range.upperBound;
    while (upper < c.size() && !c.isWhitespace(upper) && !isOneOf(c.at(upper), "\"'`")) ++upper;
    while (upper > range.upperBound && isOneOf(c.at(upper - 1), ".,;:!?)]}>\"'`")) --upper;
    if (lower == range.lowerBound && upper == range.upperBound) return candidate;
    Candidate widened = candidate;
    widened.segments = {{index, {lower, upper}}};
    widened.preview = RedactionPreview::make(candidate.kind, c.slice(lower, upper));
    return widened;
}

std::vector<Candidate> SensitiveDataDetector::scan(const std::vector<std::string>& lines) const {
    std::vector<std::string> folded;
    folded.reserve(lines.size());
    for (const auto& line : lines) folded.push_back(OCRHomoglyphs::normalize(line));

    std::vector<Candidate> raw = Rules::privateKeys(folded);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        if (folded[i].empty()) continue;
        auto found = Rules::lineRules(folded[i], static_cast<std::int64_t>(i));
        std::move(found.begin(), found.end(), std::back_inserter(raw));
    }

    std::vector<Candidate> kept;
    for (auto& candidate : raw) {
        if (!options.kinds.contains(candidate.kind)) {
            // A labelled key still counts as a password for users who redact passwords only.
            if (candidate.kind != SensitiveKind::apiKey ||
                !options.kinds.contains(SensitiveKind::password))
                continue;
            candidate.kind = SensitiveKind::password;
        }
        kept.push_back(extendToToken(candidate, folded));
    }

    if (!options.neverRedact.isEmpty()) {
        std::map<std::int64_t, std::vector<CharacterRange>> covered;
        const auto coveredIn = [&](std::int64_t index) -> const std::vector<CharacterRange>& {
            auto found = covered.find(index);
            if (found == covered.end()) {
                const bool valid = index >= 0 && static_cast<std::size_t>(index) < folded.size();
                found = covered
                            .emplace(index, valid ? options.neverRedact.coveredRanges(
                                                        folded[static_cast<std::size_t>(index)])
                                                  : std::vector<CharacterRange>{})
                            .first;
            }
            return found->second;
        };
        std::erase_if(kept, [&](const Candidate& candidate) {
            return std::all_of(candidate.segments.begin(), candidate.segments.end(),
                               [&](const CandidateSegment& segment) {
                                   const auto& ranges = coveredIn(segment.first);
                                   return std::any_of(
                                       ranges.begin(), ranges.end(), [&](const CharacterRange& r) {
                                           return r.lowerBound <= segment.second.lowerBound &&
                                                  segment.second.upperBound <= r.upperBound;
                                       });
                               });
        });
    }

    std::stable_sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        const auto& sa = a.segments.front();
        const auto& sb = b.segments.front();
        if (sa.first != sb.first) return sa.first < sb.first;
        if (sa.second.lowerBound != sb.second.lowerBound)
            return sa.second.lowerBound < sb.second.lowerBound;
        const auto la = sa.second.upperBound - sa.second.lowerBound;
        const auto lb = sb.second.upperBound - sb.second.lowerBound;
        return la > lb;
    });

    std::vector<Candidate> accepted;
    for (auto& candidate : kept) {
        const bool clashes =
            std::any_of(accepted.begin(), accepted.end(), [&](const Candidate& other) {
                for (const auto& mine : candidate.segments)
                    for (const auto& theirs : other.segments)
                        if (segmentsOverlap(mine, theirs)) return true;
                return false;
            });
        if (!clashes) accepted.push_back(std::move(candidate));
    }

    std::stable_sort(accepted.begin(), accepted.end(), [](const Candidate& a, const Candidate& b) {
        const auto& sa = a.segments.front();
        const auto& sb = b.segments.front();
        if (sa.first != sb.first) return sa.first < sb.first;
        return sa.second.lowerBound < sb.second.lowerBound;
    });
    return accepted;
}

std::vector<SensitiveFinding>
SensitiveDataDetector::detect(const std::vector<RecognizedText>& lines) const {
    const auto logical = logicalLines(lines);
    std::vector<std::string> strings;
    strings.reserve(logical.size());
    for (const auto& line : logical) strings.push_back(line.string);

    std::vector<SensitiveFinding> findings;
    for (const auto& candidate : scan(strings)) {
        std::vector<SensitiveFinding::Segment> segments;
        double lowest = 1;
        for (const auto& [logicalIndex, range] : candidate.segments) {
            if (logicalIndex < 0 || static_cast<std::size_t>(logicalIndex) >= logical.size())
                continue;
            for (const auto& [lineIndex, pieceRange] :
                 pieces(range, logical[static_cast<std::size_t>(logicalIndex)], lines)) {
                const auto& line = lines[static_cast<std::size_t>(lineIndex)];
                const auto box = line.boundingBoxForCharacterRange(pieceRange);
                if (!box) continue;
                segments.push_back(
                    {.lineIndex = lineIndex, .characterRange = pieceRange, .boundingBox = *box});
                lowest = std::min(lowest, line.confidence);
            }
        }
        if (segments.empty()) continue;
        std::vector<PixelRect> boxes;
        for (const auto& segment : segments) boxes.push_back(segment.boundingBox);
        // A poorly read line makes the hit less certain, but never by more than 15 %.
        const double confidence = lowest < 1
                                      ? candidate.confidence * (0.85 + 0.15 * std::max(lowest, 0.0))
                                      : candidate.confidence;
        if (confidence < options.minimumConfidence) continue;
        findings.push_back({.kind = candidate.kind,
                            .confidence = confidence,
                            .boundingBox = *PixelGeometry::unionOf(boxes),
                            .segments = std::move(segments),
                            .preview = candidate.preview});
    }
    detectorLogger().debug("Sensitive data scan: {} lines, {} findings", lines.size(),
                           findings.size());
    return findings;
}

std::vector<SensitiveFinding>
SensitiveDataDetector::detectWithDefaults(const std::vector<RecognizedText>& lines) {
    const SensitiveDataDetector detector(
        {.kinds = SensitiveKindSet(allSensitiveKinds().begin(), allSensitiveKinds().end()),
         .minimumConfidence = 0.5,
         .neverRedact = NeverRedactList()});
    return detector.detect(lines);
}

std::vector<SensitiveTextMatch> SensitiveDataDetector::detectInString(std::string_view text) const {
    std::vector<std::string> pieces{std::string()};
    std::vector<std::int64_t> starts{0};
    std::int64_t position = 0;
    for (const auto character : graphemeClusters(text)) {
        ++position;
        if (isLineBreak(character)) {
            pieces.emplace_back();
            starts.push_back(position);
        } else {
            pieces.back() += character;
        }
    }
    std::vector<SensitiveTextMatch> matches;
    for (const auto& candidate : scan(pieces)) {
        if (candidate.confidence < options.minimumConfidence) continue;
        SensitiveTextMatch match{.kind = candidate.kind,
                                 .confidence = candidate.confidence,
                                 .characterRanges = {},
                                 .preview = candidate.preview};
        for (const auto& [index, range] : candidate.segments) {
            const auto start = starts[static_cast<std::size_t>(index)];
            match.characterRanges.push_back({range.lowerBound + start, range.upperBound + start});
        }
        matches.push_back(std::move(match));
    }
    return matches;
}

} // namespace vorn
