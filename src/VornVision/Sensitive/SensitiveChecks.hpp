#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

// The validity tests the sensitive-data rules apply to a match before it counts. Pure
// functions of their text; none throws; malformed input gives false (or 0). Lengths count
// user-perceived characters unless bytes are named. Safe from any thread.
namespace vorn::SensitiveChecks {

// Bits per character over the distinct characters (case-sensitive); 0 for an empty text.
double shannonEntropy(std::string_view text);

// Whether a token's first part decodes (Base64url) to a JSON object with "alg" or "typ".
bool isJWTHeader(std::string_view part);

// Whether a password, token or URL password is a placeholder, a mask or a template.
bool isPlaceholderValue(std::string_view text);

// Whether a digit text begins with a card issuer's prefix and has a length that issuer uses.
bool hasKnownCardPrefix(std::string_view digits);

bool luhnIsValid(std::string_view digits);

// Whether a compact IBAN (no spaces, upper case) has its country's length and right check digits.
bool ibanIsValid(std::string_view compact);

// Whether the text is an IPv6 address in the RFC 4291 text forms; a "%zone" suffix is ignored.
bool isValidIPv6(std::string_view text);

// Country code to the total length of that country's IBAN.
const std::unordered_map<std::string, int>& ibanLengths();

} // namespace vorn::SensitiveChecks
