#pragma once

#include "VornVision/Sensitive/RedactionCategory.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

struct RedactionRules;

// The masked copies the Library stores beside plain text, so that searches and results for
// agents run on text with its secrets blotted out. Stateless; any thread, several at once.
namespace LibraryTextRedactor {

inline constexpr std::string_view maskCharacter = "\u2022";

// Every character that is not white space inside a span the sensitive-data detector finds
// (confidence at least 0.5) becomes one "•"; the rest is kept, so the masked text has as many
// characters as the text. An empty text or an empty set of kinds comes back unchanged without
// a scan. None of these fails.

// Every kind the detector knows and no never-redact entries: the form behind every masked copy
// the Library stores, whatever the user's own settings say.
std::string mask(std::string_view text);
// The string forms exist so that a std::string or a literal is not ambiguous between the
// view and the optional.
inline std::string mask(const std::string& text) { return mask(std::string_view(text)); }
inline std::string mask(const char* text) { return mask(std::string_view(text)); }
// Absent stays absent.
std::optional<std::string> mask(const std::optional<std::string>& text);
// Only the given kinds, no never-redact entries.
std::string mask(std::string_view text, const SensitiveKindSet& kinds);
// The user's kinds and never-redact list, for callers outside the Library.
std::string mask(std::string_view text, const RedactionRules& rules);

} // namespace LibraryTextRedactor

} // namespace vorn
