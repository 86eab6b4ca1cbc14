#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// The masked copies the Library stores beside plain text, so that searches and results for
// agents run on text with its secrets blotted out. Stateless; any thread.
namespace LibraryTextRedactor {

inline constexpr std::string_view maskCharacter = "\u2022";

// Every character that is not white space inside a span the sensitive-data detector finds
// (every kind, no never-redact entries, confidence at least 0.5) becomes one "•"; the rest is
// kept, so the masked text has as many characters as the text. Never fails.
std::string mask(std::string_view text);
std::optional<std::string> mask(const std::optional<std::string>& text);

} // namespace LibraryTextRedactor

} // namespace vorn
