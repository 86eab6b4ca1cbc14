#pragma once

#include "VornAutomation/WireEnum.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace vorn {

class JSONReader;

// Whether the settings the previous launch wrote were read back at this one.
struct SettingsSaveState {
    enum class Status { saved, firstLaunch, notSaved };
    enum class Reason { probeMissing, probeStale, importRepeated };

    Status status = Status::saved;
    std::optional<Reason> reason = std::nullopt; // present in the not-saved states built here

    static SettingsSaveState saved() { return {Status::saved}; }
    static SettingsSaveState firstLaunch() { return {Status::firstLaunch}; }
    static SettingsSaveState notSaved(Reason reason) { return {Status::notSaved, reason}; }

    bool isNotSaved() const { return status == Status::notSaved; }

    bool operator==(const SettingsSaveState&) const = default;
    nlohmann::ordered_json toJSON() const;
    // The status must be known; a reason that cannot be read is dropped, since a newer writer
    // may know reasons this one does not.
    static SettingsSaveState fromJSON(const JSONReader& in);
};

template <>
struct WireEnumTraits<SettingsSaveState::Status> {
    static constexpr RawValueTable<SettingsSaveState::Status, 3> rawValues{{
        {SettingsSaveState::Status::saved, "saved"},
        {SettingsSaveState::Status::firstLaunch, "first_launch"},
        {SettingsSaveState::Status::notSaved, "not_saved"},
    }};
};

template <>
struct WireEnumTraits<SettingsSaveState::Reason> {
    static constexpr RawValueTable<SettingsSaveState::Reason, 3> rawValues{{
        {SettingsSaveState::Reason::probeMissing, "probe_missing"},
        {SettingsSaveState::Reason::probeStale, "probe_stale"},
        {SettingsSaveState::Reason::importRepeated, "import_repeated"},
    }};
};

template <>
inline constexpr bool isWireMessage<SettingsSaveState> = true;

} // namespace vorn
