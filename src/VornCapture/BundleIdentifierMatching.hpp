#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// How the capture side compares bundle identifiers: trimmed of white space and line breaks and
// lower-cased; an absent identifier matches nothing. Pure functions, any thread.
namespace vorn::BundleIdentifierMatching {

std::string normalized(std::string_view identifier);
// Every element normalised; the ones that become empty are dropped.
std::set<std::string> normalized(const std::set<std::string>& identifiers);
std::set<std::string> normalized(const std::vector<std::string>& identifiers);

bool matches(const std::optional<std::string>& a, const std::optional<std::string>& b);

} // namespace vorn::BundleIdentifierMatching
