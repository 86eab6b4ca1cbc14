#include "VornAutomation/SettingsSaveState.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json SettingsSaveState::toJSON() const {
    nlohmann::ordered_json out = {{"status", jsonFrom(status)}};
    putIfPresent(out, "reason", reason);
    return out;
}

SettingsSaveState SettingsSaveState::fromJSON(const JSONReader& in) {
    SettingsSaveState state{in.required<Status>("status")};
    const auto* raw = in.json().contains("reason") ? &in.json()["reason"] : nullptr;
    if (raw && raw->is_string())
        state.reason = wireCaseFromRawValue<Reason>(raw->get<std::string>());
    return state;
}

} // namespace vorn
