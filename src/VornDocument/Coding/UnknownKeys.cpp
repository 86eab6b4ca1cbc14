#include "VornDocument/Coding/UnknownKeys.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/FieldSuggestion.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace vorn {

void rejectUnknownKeys(const JSONReader& in, const FieldNames& allowed, std::string_view context,
                       const std::vector<std::string>& alsoSuggest,
                       const UnknownKeyExplanation& explain) {
    if (!in.isLenient()) return;
    std::vector<std::string> unknown;
    for (const auto& [name, value] : in.members())
        if (!allowed.contains(name)) unknown.push_back(name);
    if (unknown.empty()) return;
    std::sort(unknown.begin(), unknown.end());

    std::vector<std::string> candidates(allowed.begin(), allowed.end());
    candidates.insert(candidates.end(), alsoSuggest.begin(), alsoSuggest.end());
    std::vector<std::string> notes;
    std::set<std::string, std::less<>> usedExplanations;
    for (const auto& name : unknown) {
        if (const auto explanation = explain ? explain(name) : std::nullopt) {
            if (usedExplanations.insert(*explanation).second)
                notes.push_back(fmt::format("'{}': {}.", name, *explanation));
        } else if (const auto suggestion = FieldSuggestion::closest(name, candidates)) {
            notes.push_back(fmt::format("did you mean '{}' for '{}'?", *suggestion, name));
        }
    }

    std::vector<std::string> quoted;
    for (const auto& name : unknown) quoted.push_back("'" + name + "'");
    const auto hint = notes.empty() ? std::string() : fmt::format(" ({})", fmt::join(notes, " "));
    in.failHere(fmt::format("unknown field{} {} for {}{}; allowed: {}",
                            unknown.size() >= 2 ? "s" : "", fmt::join(quoted, ", "), context, hint,
                            fmt::join(allowed, ", ")));
}

} // namespace vorn
