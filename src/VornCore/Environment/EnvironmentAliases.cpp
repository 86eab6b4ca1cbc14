#include "VornCore/Environment/EnvironmentAliases.hpp"

#include "Platform/Environment/Environment.hpp"

#include <algorithm>

namespace vorn::EnvironmentAliases {
namespace {

constexpr std::array<Alias, 29> aliasTable{{
    {"KIVVO_SOCKET", "VORN_SOCKET"},
    {"KIVVO_NO_LAUNCH", "VORN_NO_LAUNCH"},
    {"KIVVO_OFFLINE", "VORNHOLD_OFFLINE"},
    {"KIVVO_SIGN_IDENTITY", "VORNHOLD_SIGN_IDENTITY"},
    {"KIVVO_SIGN_KEYCHAIN", "VORNHOLD_SIGN_KEYCHAIN"},
    {"KIVVO_SIGN_TIMESTAMP", "VORNHOLD_SIGN_TIMESTAMP"},
    {"KIVVO_NOTARY_PROFILE", "VORNHOLD_NOTARY_PROFILE"},
    {"KIVVO_TEAM_ID", "VORNHOLD_TEAM_ID"},
    {"KIVVO_FEEDBACK_URL", "VORNHOLD_FEEDBACK_URL"},
    {"KIVVO_DMG_URL", "VORNHOLD_DMG_URL"},
    {"KIVVO_HOMEPAGE_URL", "VORNHOLD_HOMEPAGE_URL"},
    {"KIVVO_CASK_TOKEN", "VORNHOLD_CASK_TOKEN"},
    {"KIVVO_DMG_FORMAT", "VORNHOLD_DMG_FORMAT"},
    {"KIVVO_EXPECTED_ARCHS", "VORNHOLD_EXPECTED_ARCHS"},
    {"KIVVO_EXPECT_VERSION", "VORNHOLD_EXPECT_VERSION"},
    {"KIVVO_EXPECT_BUILD", "VORNHOLD_EXPECT_BUILD"},
    {"KIVVO_APP_NAME", "VORNHOLD_APP_NAME"},
    {"KIVVO_LIVE_TESTS", "VORNHOLD_LIVE_TESTS"},
    {"KIVVO_BENCH", "VORNHOLD_BENCH"},
    {"KIVVO_RENDER_UI", "VORNHOLD_RENDER_UI"},
    {"KIVVO_RENDER_UI_DIR", "VORNHOLD_RENDER_UI_DIR"},
    {"KIVVO_UPDATE_GOLDEN", "VORNHOLD_UPDATE_GOLDEN"},
    {"KIVVO_UPDATE_GOLDENS", "VORNHOLD_UPDATE_GOLDENS"},
    {"KIVVO_UPDATE_SCHEMA", "VORNHOLD_UPDATE_SCHEMA"},
    {"KIVVO_UPDATE_SKILL", "VORNHOLD_UPDATE_SKILL"},
    {"KIVVO_EXPORT_SAMPLES", "VORNHOLD_EXPORT_SAMPLES"},
    {"KIVVO_EDITOR_RENDERS", "VORNHOLD_EDITOR_RENDERS"},
    {"KIVVO_EXPORT_STRESS_ROUNDS", "VORNHOLD_EXPORT_STRESS_ROUNDS"},
    {"KIVVO_STALL_STRESS_ROUNDS", "VORNHOLD_STALL_STRESS_ROUNDS"},
}};

} // namespace

const std::array<Alias, 29>& all() { return aliasTable; }

std::optional<std::string_view> deprecatedName(std::string_view name) {
    for (const auto& alias : aliasTable)
        if (alias.name == name) return alias.deprecatedName;
    return std::nullopt;
}

std::optional<Lookup> lookup(const std::string& name, const platform::Environment& environment) {
    if (auto current = environment.variable(name))
        return Lookup{.value = std::move(*current), .usedDeprecatedName = std::nullopt};
    const auto older = deprecatedName(name);
    if (!older) return std::nullopt;
    std::string olderName(*older);
    auto olderValue = environment.variable(olderName);
    if (!olderValue) return std::nullopt;
    return Lookup{.value = std::move(*olderValue), .usedDeprecatedName = std::move(olderName)};
}

std::optional<std::string> value(const std::string& name,
                                 const platform::Environment& environment) {
    auto found = lookup(name, environment);
    if (!found) return std::nullopt;
    return std::move(found->value);
}

std::map<std::string, std::string> resolved(const platform::Environment& environment) {
    auto out = environment.variables();
    for (const auto& alias : aliasTable) {
        const std::string name(alias.name);
        if (out.count(name) != 0) continue;
        const auto older = out.find(std::string(alias.deprecatedName));
        if (older != out.end()) out.emplace(name, older->second);
    }
    return out;
}

std::vector<Alias> deprecatedNamesInUse(const std::vector<std::string>& names,
                                        const platform::Environment& environment) {
    std::vector<Alias> out;
    for (const auto& alias : aliasTable) {
        const std::string name(alias.name);
        if (std::find(names.begin(), names.end(), name) == names.end()) continue;
        if (environment.variable(name)) continue;
        if (environment.variable(std::string(alias.deprecatedName))) out.push_back(alias);
    }
    return out;
}

std::optional<std::string> deprecationNote(std::string_view tool,
                                           const std::vector<Alias>& aliases) {
    if (aliases.empty()) return std::nullopt;
    std::string note(tool);
    note += ": note: ";
    for (std::size_t i = 0; i < aliases.size(); ++i) {
        if (i > 0) note += ", ";
        note += aliases[i].deprecatedName;
        note += " is now ";
        note += aliases[i].name;
    }
    note += aliases.size() == 1 ? "; the old name still works for now."
                                : "; the old names still work for now.";
    return note;
}

} // namespace vorn::EnvironmentAliases
