#include "VornDocument/Theme/MarkupThemeStore.hpp"

#include "Platform/Folders/UserFolders.hpp"
#include "VornCore/Environment/EnvironmentAliases.hpp"
#include "VornCore/Files/SettingsFile.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/JSON/JSONText.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Theme/MarkupThemeFile.hpp"
#include "VornDocument/Theme/ThemeText.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>

namespace vorn {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view settingsFileName = "settings.json";
constexpr std::size_t maximumIDLength = 64;
constexpr std::size_t idBaseLength = 32;
constexpr int suffixAttempts = 64;

constexpr AtomicFileWriter::Options themeFileOptions{
    .permissions = 0644,
    .overwrite = true,
    .createParentDirectories = true,
    .directoryPermissions = 0755,
    .sync = true,
};

std::string extension() { return "." + std::string(MarkupTheme::fileExtension); }

bool isBuiltInID(std::string_view id) {
    const auto& themes = MarkupTheme::builtIns();
    return std::any_of(themes.begin(), themes.end(), [&](const auto& t) { return t.id == id; });
}

std::string base(std::string_view name) {
    std::string dashed;
    for (const auto& character : ThemeText::characters(rootLowerCased(name))) {
        const bool keep = character.size() == 1 && ((character[0] >= 'a' && character[0] <= 'z') ||
                                                    (character[0] >= '0' && character[0] <= '9'));
        dashed += keep ? character : "-";
    }
    std::string collapsed;
    for (const char c : dashed)
        if (c != '-' || collapsed.empty() || collapsed.back() != '-') collapsed += c;
    const auto first = collapsed.find_first_not_of('-');
    if (first == std::string::npos) return "theme";
    collapsed = collapsed.substr(first, collapsed.find_last_not_of('-') - first + 1);
    return collapsed.substr(0, idBaseLength); // ASCII only by now, so bytes are characters
}

} // namespace

MarkupThemeStore::MarkupThemeStore(std::filesystem::path directory, Writer writer)
    : m_directory(std::move(directory)), m_writer(std::move(writer)) {
    if (!m_writer)
        m_writer = [](std::string_view data, const fs::path& target,
                      const AtomicFileWriter::Options& options) {
            AtomicFileWriter::write(data, target, options);
        };
}

std::filesystem::path MarkupThemeStore::defaultDirectory(const platform::Environment& environment) {
    if (const auto found = EnvironmentAliases::lookup(std::string(directoryVariable), environment);
        found && found->value.starts_with('/'))
        return found->value;
    return ProductIdentity::supportDirectory(platform::UserFolders(environment)) / "Themes";
}

std::string MarkupThemeStore::key(std::string_view text) { return ThemeText::matchingKey(text); }

void MarkupThemeStore::validateID(std::string_view id) {
    const bool valid = !id.empty() && id.size() <= maximumIDLength &&
                       std::all_of(id.begin(), id.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
                       });
    if (!valid)
        throw VornError::invalidArgument(
            fmt::format("'{}' is not a theme id (lowercase letters, digits and dashes)", id));
}

std::filesystem::path MarkupThemeStore::url(std::string_view id) const {
    return m_directory / (std::string(id) + extension());
}

MarkupThemeStore::Saved MarkupThemeStore::saved() const {
    Saved out;
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(m_directory, error), end; !error && it != end;
         it.increment(error))
        names.push_back(it->path().filename().string());
    if (error && names.empty()) return out;
    std::sort(names.begin(), names.end(), ThemeText::precedes);

    for (const auto& name : names) {
        if (!name.ends_with(extension())) continue;
        try {
            const auto bytes = MarkupThemeFile::read(m_directory / name);
            auto decoded = MarkupThemeFile::decode(
                bytes, std::nullopt, name.substr(0, name.size() - extension().size()));
            if (isBuiltInID(decoded.theme.id)) continue;
            out.themes.push_back(std::move(decoded.theme));
        } catch (const std::exception&) {
            out.problems.push_back(name);
        }
    }
    std::vector<std::pair<std::string, MarkupTheme>> keyed;
    for (auto& theme : out.themes) keyed.emplace_back(rootLowerCased(theme.name), std::move(theme));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return ThemeText::precedes(a.first, b.first);
        return ThemeText::precedes(a.second.id, b.second.id);
    });
    out.themes.clear();
    for (auto& [name, theme] : keyed) out.themes.push_back(std::move(theme));
    return out;
}

std::vector<MarkupTheme> MarkupThemeStore::all() const {
    auto themes = MarkupTheme::builtIns();
    for (auto& theme : saved().themes) themes.push_back(std::move(theme));
    return themes;
}

std::optional<MarkupTheme> MarkupThemeStore::theme(std::string_view named) const {
    const auto wanted = key(named);
    if (wanted.empty()) return std::nullopt;
    const auto themes = all();
    for (const auto& theme : themes)
        if (theme.id == named) return theme;
    for (const auto& theme : themes)
        if (key(theme.id) == wanted) return theme;
    for (const auto& theme : themes)
        if (key(theme.name) == wanted) return theme;
    return std::nullopt;
}

std::optional<MarkupThemeStore::Settings> MarkupThemeStore::readSettings() const {
    const auto object = SettingsFile::readObject(m_directory / settingsFileName);
    if (!object) return std::nullopt;
    const nlohmann::ordered_json& json = *object;
    Settings settings;
    if (const auto found = json.find("defaultTheme"); found != json.end() && !found->is_null()) {
        if (!found->is_string()) return std::nullopt;
        settings.defaultTheme = found->get<std::string>();
    }
    return settings;
}

std::string MarkupThemeStore::defaultThemeID() const {
    const auto settings = readSettings();
    if (!settings || !settings->defaultTheme) return MarkupTheme::defaultID();
    if (theme(*settings->defaultTheme)) return *settings->defaultTheme;
    return MarkupTheme::defaultID();
}

MarkupTheme MarkupThemeStore::defaultTheme() const {
    return theme(defaultThemeID()).value_or(MarkupTheme::classic());
}

std::string MarkupThemeStore::newID(std::string_view name) const {
    const auto stem = base(name);
    for (int attempt = 0; attempt < suffixAttempts; ++attempt) {
        const auto bytes = SecureRandom::bytes<2>();
        const auto candidate = fmt::format("{}-{:04x}", stem, (bytes[0] << 8) | bytes[1]);
        std::error_code error;
        if (!fs::exists(url(candidate), error) && !isBuiltInID(candidate)) return candidate;
    }
    const auto bytes = SecureRandom::bytes<4>();
    return fmt::format("{}-{:02x}{:02x}{:02x}{:02x}", stem, bytes[0], bytes[1], bytes[2], bytes[3]);
}

void MarkupThemeStore::write(std::string_view data, const std::filesystem::path& target,
                             const std::string& failure) const {
    try {
        std::error_code error;
        fs::create_directories(m_directory, error);
        if (error) throw VornError(VornError::Code::ioError, failure);
        m_writer(data, target, themeFileOptions);
    } catch (const std::exception&) {
        throw VornError(VornError::Code::ioError, failure);
    }
}

void MarkupThemeStore::save(const MarkupTheme& theme) const {
    validateID(theme.id);
    if (isBuiltInID(theme.id))
        throw VornError::invalidArgument(fmt::format(
            "'{}' is built in and can't be changed; make a new theme instead", theme.name));
    std::error_code error;
    if (!fs::exists(url(theme.id), error) && saved().themes.size() >= maximumThemes)
        throw VornError(
            VornError::Code::conflict,
            fmt::format("there are already {} saved themes; delete some first", maximumThemes));
    std::string bytes;
    try {
        bytes = MarkupThemeFile::encode(theme);
    } catch (const std::exception&) {
        throw VornError(VornError::Code::ioError, "Could not save the theme");
    }
    write(bytes, url(theme.id), "Could not save the theme");
}

void MarkupThemeStore::remove(std::string_view id) const {
    if (isBuiltInID(id)) throw VornError::invalidArgument("built-in themes can't be deleted");
    const auto notFound =
        VornError(VornError::Code::notFound, fmt::format("no saved theme '{}'", id));
    try {
        validateID(id);
    } catch (const VornError&) {
        throw notFound;
    }
    std::error_code error;
    if (!fs::exists(url(id), error)) throw notFound;
    if (!fs::remove(url(id), error) || error)
        throw VornError(VornError::Code::ioError, "Could not delete the theme");
    if (const auto settings = readSettings(); settings && settings->defaultTheme == id) {
        try {
            setDefault(std::nullopt);
        } catch (const VornError&) {
            // The theme is gone either way; a stale default falls back to the stock theme.
        }
    }
}

void MarkupThemeStore::setDefault(const std::optional<std::string>& id) const {
    if (id && !theme(*id))
        throw VornError(VornError::Code::notFound, fmt::format("no theme '{}'", *id));
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    if (id && *id != MarkupTheme::defaultID()) settings["defaultTheme"] = *id;
    write(writeJSONText(settings), m_directory / settingsFileName,
          "Could not save the default theme");
}

} // namespace vorn
