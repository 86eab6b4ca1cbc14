#include "Platform/Folders/UserDirsFile.hpp"

#include <optional>

namespace vorn::platform {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The contents of a double-quoted value, with backslash escapes undone; none when the quotes
// are not closed or anything but blanks follows them.
std::optional<std::string> unquoted(std::string_view value) {
    if (value.empty() || value.front() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            out.push_back(value[++i]);
        } else if (c == '"') {
            if (!trimmed(value.substr(i + 1)).empty()) return std::nullopt;
            return out;
        } else {
            out.push_back(c);
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> resolvedValue(const std::string& value,
                                                   const std::filesystem::path& home) {
    constexpr std::string_view homePrefix = "$HOME";
    if (value.compare(0, homePrefix.size(), homePrefix) == 0) {
        const auto rest = std::string_view(value).substr(homePrefix.size());
        // "$HOMEWORK" is not inside the home folder; only "$HOME" or "$HOME/…" are.
        if (rest.empty()) return home;
        if (rest.front() != '/') return std::nullopt;
        auto relative = rest;
        while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
        return relative.empty() ? home : home / std::filesystem::path(relative);
    }
    if (value.empty() || value.front() != '/') return std::nullopt;
    return std::filesystem::path(value);
}

} // namespace

std::map<std::string, std::filesystem::path> parseUserDirs(std::string_view text,
                                                           const std::filesystem::path& home) {
    std::map<std::string, std::filesystem::path> out;
    while (!text.empty()) {
        const auto end = text.find('\n');
        auto line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        if (line.empty() || line.front() == '#') continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const auto name = trimmed(line.substr(0, equals));
        const auto value = unquoted(trimmed(line.substr(equals + 1)));
        if (name.empty() || !value) continue;
        if (auto path = resolvedValue(*value, home)) out[std::string(name)] = std::move(*path);
    }
    return out;
}

} // namespace vorn::platform
