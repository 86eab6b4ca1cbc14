#include "Platform/Environment/LiveEnvironment.hpp"

#include <cstdlib>
#include <string_view>

extern char** environ; // NOLINT: the C library's own declaration, not in any header under C++

namespace vorn::platform {

std::optional<std::string> LiveEnvironment::variable(const std::string& name) const {
    // getenv races only with setenv, and nothing calls setenv once threads have started.
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::map<std::string, std::string> LiveEnvironment::variables() const {
    std::map<std::string, std::string> out;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        // An entry without "=" is not a variable; the first of two equal names wins, as getenv's.
        if (equals == std::string_view::npos) continue;
        out.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return out;
}

} // namespace vorn::platform
