#include "VornAnnotate/AnchorReport.hpp"

#include "VornAnnotate/AnchoredFields.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/Text/TextForms.hpp"
#include "VornCore/VornError.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace vorn::AnchorReport {

namespace {

using TextMatch = VornAnchor::TextMatch;

std::string format(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return shortestDecimal(value);
}

bool probe(const AnchorResolving& resolver, const std::string& text, TextMatch match,
           int occurrence) {
    try {
        (void)resolver.frame(VornAnchor::ocr(text, match, occurrence));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::string> whitespacePieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    for (std::string piece; stream >> piece;) pieces.push_back(piece);
    return pieces;
}

// The piece without Unicode punctuation at either end.
std::string trimPunctuation(const std::string& piece) {
    return std::string(
        trimmingScalars(piece, [](char32_t c) { return u_ispunct(static_cast<UChar32>(c)) != 0; }));
}

std::string key(const std::string& text) {
    std::string lowered = text;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string joined;
    for (const auto& piece : whitespacePieces(lowered)) {
        if (!joined.empty()) joined += ' ';
        joined += piece;
    }
    return joined;
}

std::string general() { return StringCatalogue::text(strings::anchorAdviceGeneral); }

} // namespace

std::vector<UnresolvedAnchor> unresolved(const Item& item, const AnchorResolving& resolver) {
    std::vector<UnresolvedAnchor> entries;
    for (const auto& [field, anchor] : AnchoredFields::of(item)) {
        try {
            (void)resolver.frame(anchor);
            continue;
        } catch (const VornError& error) {
            auto reason = error.message();
            if (error.code() == VornError::Code::anchorNotResolved && anchor.ocrQuery() != nullptr)
                reason += ". " + ocrSuggestion(*anchor.ocrQuery(), resolver);
            entries.push_back({item.id, field, kindName(anchor), describe(anchor), reason});
        } catch (const std::exception& error) {
            entries.push_back({item.id, field, kindName(anchor), describe(anchor), error.what()});
        }
    }
    return entries;
}

std::string kindName(const VornAnchor& anchor) {
    if (anchor.ocrQuery() != nullptr) return "ocr";
    if (anchor.axQuery() != nullptr) return "ax";
    return "point";
}

std::string describe(const VornAnchor& anchor) {
    if (const auto* query = anchor.ocrQuery())
        return "ocr " + std::string(query->match.rawValue()) + " \"" + query->text +
               "\" (occurrence " + std::to_string(query->occurrence) + ")";
    if (const auto* query = anchor.axQuery()) {
        std::vector<std::string> parts;
        if (query->role) parts.push_back("role=" + *query->role);
        if (query->title) parts.push_back("title=\"" + *query->title + "\"");
        if (query->identifier) parts.push_back("identifier=\"" + *query->identifier + "\"");
        if (query->value) parts.push_back("value=\"" + *query->value + "\"");
        std::string text = "ax ";
        for (std::size_t index = 0; index < parts.size(); ++index)
            text += (index == 0 ? "" : " ") + parts[index];
        return text;
    }
    const auto& point = *anchor.screenPoint();
    return "point (" + format(point.x) + ", " + format(point.y) + ") in screen points";
}

std::string ocrSuggestion(const VornAnchor::OCRQuery& query, const AnchorResolving& resolver) {
    const auto& text = query.text;
    if (query.occurrence > 0 && probe(resolver, text, query.match, 0)) {
        int found = 1;
        while (found < query.occurrence && probe(resolver, text, query.match, found)) ++found;
        if (found == 1) return StringCatalogue::text(strings::anchorAdviceOneMatch);
        return StringCatalogue::text(
            strings::anchorAdviceSeveralMatches,
            {{"count", std::to_string(found)}, {"last", std::to_string(found - 1)}});
    }
    switch (query.match.value()) {
    case TextMatch::regex:
        return general();
    case TextMatch::exact:
        if (probe(resolver, text, TextMatch::contains, 0))
            return StringCatalogue::text(strings::anchorAdviceLongerWord);
        break;
    case TextMatch::line:
        if (probe(resolver, text, TextMatch::exact, 0))
            return StringCatalogue::text(strings::anchorAdviceLongerLine);
        break;
    case TextMatch::contains:
        break;
    }
    std::vector<std::string> words;
    for (const auto& piece : whitespacePieces(text))
        if (auto word = trimPunctuation(piece); !word.empty()) words.push_back(std::move(word));
    if (words.size() < 2) return general();
    std::vector<std::string> found;
    for (const auto& word : words)
        if (probe(resolver, word, TextMatch::contains, 0)) found.push_back(word);
    if (found.size() == words.size())
        return StringCatalogue::text(strings::anchorAdviceSplitLine) +
               splitLineSuggestion(words, query,
                                   [&](const std::string& candidate, TextMatch match) {
                                       return probe(resolver, candidate, match, 0);
                                   });
    if (found.empty()) return general();
    std::string list;
    for (std::size_t index = 0; index < found.size(); ++index)
        list += (index == 0 ? "\"" : ", \"") + found[index] + "\"";
    return StringCatalogue::text(strings::anchorAdviceSomeWords,
                                 {{"found", std::to_string(found.size())},
                                  {"count", std::to_string(words.size())},
                                  {"words", list}});
}

std::string
splitLineSuggestion(const std::vector<std::string>& words, const VornAnchor::OCRQuery& query,
                    const std::function<bool(const std::string&, TextMatch)>& resolves) {
    const auto target = key(query.text);
    std::vector<TextMatch> modes;
    if (query.match == TextMatch::contains || query.match == TextMatch::line)
        modes = {query.match, TextMatch::exact};
    else
        modes = {TextMatch::exact};
    for (std::size_t length = words.size() - 1; length >= 1; --length) {
        for (std::size_t start = 0; start + length <= words.size(); ++start) {
            std::string candidate;
            for (std::size_t index = start; index < start + length; ++index)
                candidate += (index == start ? "" : " ") + words[index];
            if (candidate.empty() || key(candidate) == target) continue;
            for (const auto mode : modes) {
                if (!resolves(candidate, mode)) continue;
                if (mode == query.match)
                    return StringCatalogue::text(strings::anchorAdvicePartOnOneLine,
                                                 {{"part", candidate}});
                return StringCatalogue::text(
                    strings::anchorAdvicePartOnOneLineMode,
                    {{"part", candidate}, {"mode", std::string(mode.rawValue())}});
            }
        }
    }
    auto byLength = words;
    std::stable_sort(
        byLength.begin(), byLength.end(),
        [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const auto& word : byLength) {
        if (word.empty() || key(word) == target) continue;
        if (resolves(word, TextMatch::contains))
            return StringCatalogue::text(strings::anchorAdviceOneWord, {{"word", word}});
        break;
    }
    return StringCatalogue::text(strings::anchorAdviceSplitLineFallback);
}

} // namespace vorn::AnchorReport
