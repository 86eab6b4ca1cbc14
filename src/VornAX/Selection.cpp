#include "VornAX/Selection.hpp"

#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <utility>

namespace vorn {

namespace {

constexpr RawValueTable<SelectionVia, 5> viaRawValues{{
    {SelectionVia::ax, "ax"},
    {SelectionVia::copy, "copy"},
    {SelectionVia::ocr, "ocr"},
    {SelectionVia::review, "review"},
    {SelectionVia::agent, "agent"},
}};

constexpr RawValueTable<SelectionRefusal, 5> refusalRawValues{{
    {SelectionRefusal::secureInput, "secure_input"},
    {SelectionRefusal::secureField, "secure_field"},
    {SelectionRefusal::excludedApp, "excluded_app"},
    {SelectionRefusal::ownApp, "own_app"},
    {SelectionRefusal::notTrusted, "not_trusted"},
}};

} // namespace

std::string_view rawValue(SelectionVia via) { return rawValueIn(viaRawValues, via); }

std::optional<SelectionVia> selectionViaFromRawValue(std::string_view raw) {
    return caseFromRawValue(viaRawValues, raw);
}

void to_json(nlohmann::ordered_json& out, SelectionVia via) { out = std::string(rawValue(via)); }

void from_json(const nlohmann::ordered_json& in, SelectionVia& via) {
    const auto raw = in.get<std::string>();
    const auto value = selectionViaFromRawValue(raw);
    if (!value) throw VornError::invalidArgument("unknown selection source \"" + raw + "\"");
    via = *value;
}

std::string_view rawValue(SelectionRefusal refusal) {
    return rawValueIn(refusalRawValues, refusal);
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
