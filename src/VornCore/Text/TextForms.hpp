#pragma once

#include <string>
#include <string_view>

namespace vorn {

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in hexadecimal digits of either case: the one textual
// form of the identifiers that requests and stored records carry.
bool isUUIDText(std::string_view text);

// `text` without the scalar values at either end for which `isTrimmed` holds; an ill-formed
// byte ends the trim on its side.
std::string_view trimmingScalars(std::string_view text, bool (*isTrimmed)(char32_t));

// `text` without the spaces and tabs at either end: the Unicode space separators and U+0009, but
// no line breaks, so an identifier pasted with a trailing newline still reads as a mistake.
std::string_view trimmingSpacesAndTabs(std::string_view text);

// Whether `pattern` compiles as an ICU regular expression with no options; the compiled
// expression is thrown away.
bool compilesAsRegularExpression(std::string_view pattern);

} // namespace vorn
