#include "VornCore/FeatureGate.hpp"

#include "Platform/Environment/ExecutablePath.hpp"
#include "VornCore/Files/FileReading.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

namespace vorn::FeatureGate {
namespace {

thread_local std::optional<bool> overrideInForce;

// The usual C-library reading of a string as a boolean, as preference systems apply it.
bool stringAsBool(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i == text.size()) return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

} // namespace

bool cleanCopy(const std::optional<nlohmann::ordered_json>& infoDictionary) {
    if (!infoDictionary || !infoDictionary->is_object()) return true;
    const auto entry = infoDictionary->find(std::string(cleanCopyInfoKey));
    if (entry == infoDictionary->end()) return true;
    if (entry->is_boolean()) return entry->get<bool>();
    if (entry->is_string()) return stringAsBool(entry->get_ref<const std::string&>());
    if (entry->is_number_integer()) return entry->get<std::int64_t>() != 0;
    if (entry->is_number_unsigned()) return entry->get<std::uint64_t>() != 0;
    if (entry->is_number_float()) return entry->get<double>() != 0;
    return true;
}

std::optional<nlohmann::ordered_json> enclosingAppInfo(const std::filesystem::path& helper) {
    std::error_code error;
    auto executable = std::filesystem::canonical(helper, error);
    if (error) executable = helper;

    std::string text;
    try {
        text = FileReading::read(executable.parent_path() / infoFileName);
    } catch (const VornError&) {
        return std::nullopt;
    }

    auto dictionary = parseJSONTextIfValid(text);
    if (!dictionary || !dictionary->is_object()) return std::nullopt;
    return dictionary;
}

bool buildCleanCopy() {
    static const bool value = [] {
        const auto executable = platform::currentExecutablePath();
        if (!executable) return true;
        return cleanCopy(enclosingAppInfo(*executable));
    }();
    return value;
}

std::optional<bool> cleanCopyOverride() { return overrideInForce; }

bool cleanCopy() {
    if (overrideInForce) return *overrideInForce;
    return buildCleanCopy();
}

ScopedCleanCopyOverride::ScopedCleanCopyOverride(bool value) : m_previous(overrideInForce) {
    overrideInForce = value;
}

ScopedCleanCopyOverride::~ScopedCleanCopyOverride() { overrideInForce = m_previous; }

} // namespace vorn::FeatureGate
