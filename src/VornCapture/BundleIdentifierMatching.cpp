#include "VornCapture/BundleIdentifierMatching.hpp"

#include "VornCore/Text/UnicodeText.hpp"

#include <algorithm>

namespace vorn::BundleIdentifierMatching {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

template <class Range>
std::set<std::string> normalizedSet(const Range& identifiers) {
    std::set<std::string> out;
    for (const auto& identifier : identifiers) {
        auto value = normalized(identifier);
        if (!value.empty()) out.insert(std::move(value));
    }
    return out;
}

} // namespace

std::string normalized(std::string_view identifier) {
    std::size_t begin = 0;
    std::size_t end = identifier.size();
    while (begin < end && isBlank(identifier[begin])) ++begin;
    while (end > begin && isBlank(identifier[end - 1])) --end;
    return rootLowerCased(identifier.substr(begin, end - begin));
}

std::set<std::string> normalized(const std::set<std::string>& identifiers) {
    return normalizedSet(identifiers);
}

std::set<std::string> normalized(const std::vector<std::string>& identifiers) {
    return normalizedSet(identifiers);
}

bool matches(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b) return false;
    return normalized(*a) == normalized(*b);
}

} // namespace vorn::BundleIdentifierMatching
