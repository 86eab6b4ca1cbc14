#include "VornDocument/Theme/MarkupThemeFileCheck.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Coding/LenientText.hpp"
#include "VornDocument/Theme/MarkupThemeBuilder.hpp"
#include "VornDocument/Theme/MarkupThemeStore.hpp"
#include "VornDocument/Theme/ThemeText.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>

namespace vorn::MarkupThemeFileCheck {
namespace {

using Case = MarkupThemeFormat::Kind::Case;

constexpr std::size_t listedProblems = 12;
constexpr std::size_t shownTextLength = 40;
constexpr std::string_view bullet = "\u2022 ";

// The object rows, in table order: with the top level the only places whose keys are checked.
std::vector<std::string> objectPaths() {
    std::vector<std::string> out{""};
    for (const auto& field : MarkupThemeFormat::fields())
        if (field.kind.kind == Case::object) out.push_back(field.path);
    return out;
}

bool isPositiveVersion(std::string_view digits) {
    return !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           digits.find_first_not_of('0') != std::string_view::npos;
}

bool isInternetDate(const std::string& text) {
    static const std::regex form(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:\d{2}))");
    return std::regex_match(text, form) && parseISO8601Date(text).has_value();
}

std::optional<std::string> checkText(const nlohmann::ordered_json& value, std::size_t maxLength) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) return shown(value) + " isn't text";
    const auto count = ThemeText::characterCount(value.get_ref<const std::string&>());
    if (count > maxLength) return fmt::format("is {} characters; use at most {}", count, maxLength);
    return std::nullopt;
}

std::optional<std::string> checkColorList(const nlohmann::ordered_json& value, std::size_t max) {
    if (!value.is_array()) return shown(value) + R"( isn't a list; use ["#E4572E", "#1B998B"])";
    std::vector<std::string> faults;
    if (value.size() > max)
        faults.push_back(fmt::format("has {} colors; use at most {}", value.size(), max));
    for (std::size_t i = 0; i < value.size(); ++i)
        if (auto fault = color(value[i], false))
            faults.push_back(fmt::format("[{}] {}", i, *fault));
    if (faults.empty()) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < faults.size(); ++i) out += (i > 0 ? "; " : "") + faults[i];
    return out;
}

} // namespace

std::string notAThemeFile() { return "This isn't a " + ProductIdentity::name() + " theme file"; }

const nlohmann::ordered_json* container(std::string_view path,
                                        const nlohmann::ordered_json& object) {
    const nlohmann::ordered_json* current = &object;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto dot = std::min(path.find('.', start), path.size());
        if (dot > start) {
            const std::string key(path.substr(start, dot - start));
            if (!current->is_object()) return nullptr;
            const auto found = current->find(key);
            if (found == current->end() || !found->is_object()) return nullptr;
            current = &*found;
        }
        start = dot + 1;
    }
    return current->is_object() ? current : nullptr;
}

std::optional<double> number(const nlohmann::ordered_json& value) {
    if (!value.is_number()) return std::nullopt;
    return value.get<double>();
}

std::string shown(const nlohmann::ordered_json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return MarkupThemeFormat::number(value.get<double>());
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (ThemeText::characterCount(text) > shownTextLength)
            return "\"" + ThemeText::prefix(text, shownTextLength) + "\u2026\"";
        return "\"" + text + "\"";
    }
    if (value.is_array()) return "a list";
    return "an object";
}

std::optional<std::string> color(const nlohmann::ordered_json& value, bool nullable) {
    if (value.is_string()) {
        if (RGBAColor::fromHex(value.get_ref<const std::string&>())) return std::nullopt;
        return shown(value) + " isn't a color; use #RRGGBB or #RRGGBBAA";
    }
    return shown(value) + R"( isn't a color; use a string such as "#E4572E")" +
           (nullable ? " (or null for automatic)" : "");
}

std::optional<std::string> check(const nlohmann::ordered_json& value,
                                 const MarkupThemeFormat::Field& field) {
    const auto& kind = field.kind;
    switch (kind.kind) {
    case Case::text:
        return checkText(value, kind.count);
    case Case::color:
        if (value.is_null()) {
            if (kind.nullable) return std::nullopt;
            return std::string("can't be null; use #RRGGBB or #RRGGBBAA");
        }
        return color(value, kind.nullable);
    case Case::colorList:
        return checkColorList(value, kind.count);
    case Case::choice: {
        if (value.is_string() && std::find(kind.options.begin(), kind.options.end(),
                                           value.get<std::string>()) != kind.options.end())
            return std::nullopt;
        std::string options;
        for (std::size_t i = 0; i < kind.options.size(); ++i)
            options += (i > 0 ? ", \"" : "\"") + kind.options[i] + "\"";
        return shown(value) + " isn't allowed; use " + options;
    }
    case Case::number: {
        const auto n = number(value);
        if (!n) return shown(value) + " isn't a number";
        if (*n >= kind.lower && *n <= kind.upper) return std::nullopt;
        return fmt::format("{} is out of range; use {} to {}", shown(value),
                           MarkupThemeFormat::number(kind.lower),
                           MarkupThemeFormat::number(kind.upper));
    }
    case Case::object:
        if (value.is_object()) return std::nullopt;
        return shown(value) + " isn't an object; use {…} with the fields listed for it";
    case Case::format: {
        if (!value.is_string()) return shown(value) + R"( isn't text; use "kivvo.markup-theme/1")";
        const auto& text = value.get_ref<const std::string&>();
        if (text.starts_with(MarkupThemeFormat::formatPrefix) &&
            isPositiveVersion(
                std::string_view(text).substr(MarkupThemeFormat::formatPrefix.size())))
            return std::nullopt;
        return shown(value) + R"( isn't a theme format; use "kivvo.markup-theme/1")";
    }
    case Case::id:
        if (value.is_string()) {
            try {
                MarkupThemeStore::validateID(value.get_ref<const std::string&>());
                return std::nullopt;
            } catch (const VornError&) {
            }
        }
        return shown(value) +
               " isn't an id; use lowercase letters, digits and dashes, or leave it out";
    case Case::name: {
        if (!value.is_string()) return shown(value) + R"( isn't text; use a name such as "Acme")";
        const auto count =
            ThemeText::characterCount(LenientText::trimmed(value.get_ref<const std::string&>()));
        if (count == 0) return std::string("is empty; give the theme a name");
        if (count > 80) return fmt::format("is {} characters; use at most 80", count);
        return std::nullopt;
    }
    case Case::fontFamily:
        if (!value.is_string())
            return shown(value) + R"( isn't a font name; use one such as "Avenir Next")";
        try {
            MarkupThemeBuilder::cleanFamily(value.get_ref<const std::string&>(), field.key());
            return std::nullopt;
        } catch (const VornError&) {
            return shown(value) + " isn't a font family name";
        }
    case Case::boolean:
        if (value.is_boolean()) return std::nullopt;
        return shown(value) + " isn't true or false";
    case Case::date:
        if (value.is_null() || (value.is_string() && isInternetDate(value.get<std::string>())))
            return std::nullopt;
        return shown(value) + R"( isn't a date; use one like "2026-11-25T14:00:00Z")";
    case Case::note:
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> problems(const nlohmann::ordered_json& object) {
    std::vector<std::string> out;
    for (const auto& field : MarkupThemeFormat::fields()) {
        const auto* parent = container(field.parent(), object);
        if (parent == nullptr) continue; // a missing parent is its own row's problem
        const auto found = parent->find(field.key());
        if (found != parent->end()) {
            if (auto fault = check(*found, field)) out.push_back(field.path + ": " + *fault);
        } else if (field.required) {
            out.push_back("missing \"" + field.path + "\"");
        }
    }
    return out;
}

std::vector<std::string> unknownKeys(const nlohmann::ordered_json& object) {
    std::vector<std::string> warnings;
    for (const auto& place : objectPaths()) {
        const auto* members = container(place, object);
        if (members == nullptr) continue;
        const auto known = MarkupThemeFormat::children(place);
        std::vector<std::string> keys;
        for (const auto& [key, value] : members->items()) keys.push_back(key);
        std::stable_sort(keys.begin(), keys.end(), ThemeText::precedes);
        for (const auto& key : keys) {
            if (std::any_of(known.begin(), known.end(),
                            [&](const auto& field) { return field.key() == key; }))
                continue;
            auto warning =
                fmt::format("ignored unknown {} '{}'", place == "colors" ? "color" : "key",
                            place.empty() ? key : place + "." + key);
            const auto matching = MarkupThemeStore::key(key);
            for (const auto& field : known)
                if (MarkupThemeStore::key(field.key()) == matching) {
                    warning += " (did you mean '" + field.key() + "'?)";
                    break;
                }
            warnings.push_back(std::move(warning));
        }
    }
    return warnings;
}

std::string message(const std::vector<std::string>& problems,
                    std::optional<std::string> newerVersion) {
    const auto& product = ProductIdentity::name();
    std::string out;
    if (newerVersion) {
        out = fmt::format("This theme was made with a newer version of {} (theme format {}; this "
                          "version reads format {}). Update {} to import it",
                          product, *newerVersion, MarkupThemeFormat::version, product);
        out += problems.empty() ? "." : problems.size() == 1 ? ", or fix this:" : ", or fix these:";
    } else {
        out = problems.size() == 1
                  ? std::string("This theme file has a problem:")
                  : fmt::format("This theme file has {} problems:", problems.size());
    }
    for (std::size_t i = 0; i < problems.size() && i < listedProblems; ++i)
        out += "\n" + std::string(bullet) + problems[i];
    if (problems.size() > listedProblems)
        out += fmt::format("\n{}and {} more", bullet, problems.size() - listedProblems);
    return out;
}

Parts parts(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    Parts out{std::string(lines.front()), {}};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        auto line = lines[i];
        if (line.starts_with(bullet)) line.remove_prefix(bullet.size());
        if (!line.empty()) out.problems.emplace_back(line);
    }
    return out;
}

} // namespace vorn::MarkupThemeFileCheck
