#include "VornDocument/Theme/MarkupThemeFile.hpp"

#include "VornCore/Files/FileReading.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Coding/DecodingFailure.hpp"
#include "VornDocument/Coding/LenientText.hpp"
#include "VornDocument/Theme/MarkupThemeBuilder.hpp"
#include "VornDocument/Theme/MarkupThemeFileCheck.hpp"
#include "VornDocument/Theme/MarkupThemeFormat.hpp"
#include "VornDocument/Theme/MarkupThemeStore.hpp"
#include "VornDocument/Theme/ThemeText.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>

namespace vorn::MarkupThemeFile {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t sniffedBytes = 256;
constexpr std::size_t quotedFormatLength = 60;

[[noreturn]] void refuse(const std::string& message) { throw VornError::invalidArgument(message); }

// The version after the format prefix, as decimal digits without leading zeros, when it is an
// integer above the one this build reads. Compared as digits: a version too large for any integer
// type is newer all the same.
std::optional<std::string> newerVersion(std::string_view rest) {
    if (rest.starts_with('+')) rest.remove_prefix(1);
    if (rest.empty() ||
        !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto firstSignificant = rest.find_first_not_of('0');
    if (firstSignificant == std::string_view::npos) return std::nullopt;
    const std::string digits(rest.substr(firstSignificant));
    const std::string current = std::to_string(MarkupThemeFormat::version);
    const bool isNewer =
        digits.size() != current.size() ? digits.size() > current.size() : digits > current;
    if (!isNewer) return std::nullopt;
    return digits;
}

Decoded decodeColorList(const nlohmann::ordered_json& list,
                        const std::optional<std::string>& name) {
    bool allText = !list.empty();
    for (const auto& element : list) allText = allText && element.is_string();
    if (!allText)
        refuse(MarkupThemeFileCheck::notAThemeFile() +
               R"(: a color list holds color strings such as ["#E4572E", "#1B998B"].)");
    MarkupThemeDraft draft;
    draft.name = name.value_or("Imported");
    draft.palette = list.get<std::vector<std::string>>();
    draft.fixContrast = true;
    auto build = MarkupThemeBuilder::create(
        draft, "imported", MarkupTheme::Source{MarkupTheme::Source::Kind::imported});
    return {std::move(build.theme), {}};
}

} // namespace

std::string read(const std::filesystem::path& file) {
    const auto name = file.filename().string();
    std::error_code error;
    const auto status = fs::status(file, error);
    if (error || !fs::is_regular_file(status))
        throw VornError(VornError::Code::notFound, "no theme file at " + name);
    const auto size = fs::file_size(file, error);
    if (!error && size > MarkupTheme::maximumFileSize)
        refuse(name + " is over 64 KB, too big for a theme");
    try {
        return FileReading::read(file, MarkupTheme::maximumFileSize);
    } catch (const VornError&) {
        throw VornError(VornError::Code::ioError, "Could not read " + name);
    }
}

std::string notJSONMessage(std::string_view bytes, std::string_view parserError) {
    const auto start =
        utf8FromUnicode(unicodeFromUTF8(bytes.substr(0, std::min(bytes.size(), sniffedBytes))));
    const auto trimmed = LenientText::trimmed(start);
    if (trimmed.starts_with('{') || trimmed.starts_with('[')) {
        static const std::regex location(R"(line \d+(, column \d+)?)");
        std::cmatch match;
        std::string around;
        if (std::regex_search(parserError.data(), parserError.data() + parserError.size(), match,
                              location))
            around = " (around " + match.str() + ")";
        return "This theme file isn't valid JSON" + around +
               ". Check for a missing comma or quote, or a comma after the last item.";
    }
    return MarkupThemeFileCheck::notAThemeFile() + ": it isn't JSON text.";
}

Decoded decode(std::string_view bytes, const std::optional<std::string>& name,
               const std::optional<std::string>& fallbackID) {
    if (bytes.size() > MarkupTheme::maximumFileSize)
        refuse("This file is over 64 KB, too big for a theme file (they hold colors and font "
               "names only).");

    nlohmann::ordered_json root;
    try {
        root = orderedJSON(nlohmann::json::parse(bytes));
    } catch (const nlohmann::json::exception& error) {
        refuse(notJSONMessage(bytes, error.what()));
    }
    // Only objects and lists make a theme file; a bare scalar is no JSON document of ours.
    if (!root.is_object() && !root.is_array()) refuse(notJSONMessage(bytes, ""));
    if (root.is_array()) return decodeColorList(root, name);

    std::optional<std::string> newer;
    if (const auto format = root.find("format"); format != root.end() && format->is_string()) {
        const auto& tag = format->get_ref<const std::string&>();
        if (!tag.starts_with(MarkupThemeFormat::formatPrefix))
            refuse(MarkupThemeFileCheck::notAThemeFile() + ": its format is \"" +
                   ThemeText::prefix(tag, quotedFormatLength) + "\".");
        newer = newerVersion(std::string_view(tag).substr(MarkupThemeFormat::formatPrefix.size()));
    } else if (!root.contains("colors") && !root.contains("name")) {
        refuse(MarkupThemeFileCheck::notAThemeFile() +
               R"(: it has no "format", "name" or "colors".)");
    }

    if (const auto problems = MarkupThemeFileCheck::problems(root); !problems.empty())
        refuse(MarkupThemeFileCheck::message(problems, newer));

    std::vector<std::string> warnings;
    if (newer)
        warnings.push_back(fmt::format(
            "made with theme format {}, newer than this version's {}; anything new in it is "
            "skipped",
            *newer, MarkupThemeFormat::version));
    for (auto& warning : MarkupThemeFileCheck::unknownKeys(root))
        warnings.push_back(std::move(warning));

    MarkupTheme theme;
    try {
        theme = decodeJSON<MarkupTheme>(root, JSONCodingOptions{.dates = DateCoding::iso8601});
    } catch (...) {
        throw vornError(std::current_exception(), VornError::Code::invalidArgument,
                        "This theme file has a problem");
    }
    theme.name = std::string(LenientText::trimmed(theme.name));
    if (theme.id.empty()) {
        theme.id = "imported";
        if (fallbackID) {
            try {
                MarkupThemeStore::validateID(*fallbackID);
                theme.id = *fallbackID;
            } catch (const VornError&) {
            }
        }
    }
    return {std::move(theme), std::move(warnings)};
}

std::string encode(const MarkupTheme& theme) {
    // nlohmann never escapes slashes.
    return sortedJSON(theme.toJSON())
               .dump(2, ' ', false, nlohmann::json::error_handler_t::replace) +
           "\n";
}

} // namespace vorn::MarkupThemeFile
