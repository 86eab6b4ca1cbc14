#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {
class Environment;
}

// The current KIVVO_ names of the product's environment variables and the older names that
// still work. Every operation walks the table in its fixed order and reads the environment it
// is given, never the process's own.
namespace vorn::EnvironmentAliases {

struct Alias {
    std::string_view name;
    std::string_view deprecatedName;

    bool operator==(const Alias&) const = default;
};

// The 29 pairs in their fixed order.
const std::array<Alias, 29>& all();

// The older name of a current name; none for a name outside the table and for older names
// themselves (no reverse lookup).
std::optional<std::string_view> deprecatedName(std::string_view name);

struct Lookup {
    std::string value;
    std::optional<std::string> usedDeprecatedName; // set when the older name supplied the value

    bool operator==(const Lookup&) const = default;
};

// The current name's value when it is set (even to ""), else the older name's.
std::optional<Lookup> lookup(const std::string& name, const platform::Environment& environment);
std::optional<std::string> value(const std::string& name, const platform::Environment& environment);

// A copy of the environment in which each unset current name whose older name is set gets
// that value. Nothing set is overwritten or removed.
std::map<std::string, std::string> resolved(const platform::Environment& environment);

// The rows, in table order, among the given current names that are supplied by their older
// name alone.
std::vector<Alias> deprecatedNamesInUse(const std::vector<std::string>& names,
                                        const platform::Environment& environment);

// The one-line note a tool prints about older names in use; none for an empty list.
std::optional<std::string> deprecationNote(std::string_view tool,
                                           const std::vector<Alias>& aliases);

} // namespace vorn::EnvironmentAliases

template <>
struct std::hash<vorn::EnvironmentAliases::Alias> {
    std::size_t operator()(const vorn::EnvironmentAliases::Alias& alias) const noexcept {
        const std::size_t first = std::hash<std::string_view>{}(alias.name);
        return first ^ (std::hash<std::string_view>{}(alias.deprecatedName) + 0x9e3779b9 +
                        (first << 6) + (first >> 2));
    }
};
