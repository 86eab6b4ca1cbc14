#include "VornAX/Selection.hpp"

#include "VornCore/Text/UnicodeText.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>
#include <utility>

namespace vorn {

namespace {

constexpr std::array<std::pair<SelectionVia, std::string_view>, 5> viaRawValues{{
    {SelectionVia::ax, "ax"},
    {SelectionVia::copy, "copy"},
    {SelectionVia::ocr, "ocr"},
    {SelectionVia::review, "review"},
    {SelectionVia::agent, "agent"},
}};

constexpr std::array<std::pair<SelectionRefusal, std::string_view>, 5> refusalRawValues{{
    {SelectionRefusal::secureInput, "secure_input"},
    {SelectionRefusal::secureField, "secure_field"},
    {SelectionRefusal::excludedApp, "excluded_app"},
    {SelectionRefusal::ownApp, "own_app"},
    {SelectionRefusal::notTrusted, "not_trusted"},
}};

} // namespace

std::string_view rawValue(SelectionVia via) {
    for (const auto& [value, raw] : viaRawValues)
        if (value == via) return raw;
    return {};
}

std::optional<SelectionVia> selectionViaFromRawValue(std::string_view raw) {
    for (const auto& [value, candidate] : viaRawValues)
        if (candidate == raw) return value;
    return std::nullopt;
}

void to_json(nlohmann::json& out, SelectionVia via) { out = std::string(rawValue(via)); }

void from_json(const nlohmann::json& in, SelectionVia& via) {
    const auto raw = in.get<std::string>();
    const auto value = selectionViaFromRawValue(raw);
    if (!value) throw std::invalid_argument("unknown selection source \"" + raw + "\"");
    via = *value;
}

std::string_view rawValue(SelectionRefusal refusal) {
    for (const auto& [value, raw] : refusalRawValues)
        if (value == refusal) return raw;
    return {};
}

std::optional<SelectionRefusal> SelectionProbeResult::refusal() const {
    if (const auto* refusal = std::get_if<SelectionRefusal>(&m_value)) return *refusal;
    return std::nullopt;
}

SelectionProbeRequest::SelectionProbeRequest(SelectionTarget target_, bool allowsCopy_,
                                             const std::set<std::string>& excludedBundleIDs_,
                                             std::string ownBundleIdentifier_)
    : target(std::move(target_)), allowsCopy(allowsCopy_),
      ownBundleIdentifier(std::move(ownBundleIdentifier_)) {
    for (const auto& identifier : excludedBundleIDs_)
        excludedBundleIDs.insert(rootLowerCased(identifier));
}

} // namespace vorn
