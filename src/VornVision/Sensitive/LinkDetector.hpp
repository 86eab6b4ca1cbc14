#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn::LinkDetector {

// The parts of an absolute URL with an authority that the sensitive-data rules read.
struct URLParts {
    std::string scheme;
    std::optional<std::string> user;     // percent-decoded
    std::optional<std::string> password; // percent-decoded; present when the user info has a colon
    std::string host;
};

// Reads "scheme://[user[:password]@]host[:port][/path][?query][#fragment]" by the generic
// syntax of RFC 3986. Nothing for a text outside that syntax: a character the syntax does not
// allow, a bad percent escape, or a second unescaped "@" in the authority.
std::optional<URLParts> parse(std::string_view text);

} // namespace vorn::LinkDetector
