#pragma once

#include "VornAutomation/SettingsSaveState.hpp"
#include "VornAutomation/WireEnum.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/SaveFolder.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// How the running app is signed; only a certificate keeps permissions across updates.
enum class CodeSigningKind { unsigned_, adHoc, certificate };

template <>
struct WireEnumTraits<CodeSigningKind> {
    static constexpr RawValueTable<CodeSigningKind, 3> rawValues{{
        {CodeSigningKind::unsigned_, "unsigned"},
        {CodeSigningKind::adHoc, "ad_hoc"},
        {CodeSigningKind::certificate, "certificate"},
    }};
};

constexpr bool isStable(CodeSigningKind kind) { return kind == CodeSigningKind::certificate; }

// The screen lock after the display sleeps.
struct ScreenLockSetting {
    bool requiresPassword = false;
    std::int64_t delaySeconds = 0; // grace period before the password is needed

    // A negative delay is taken as none.
    static ScreenLockSetting make(bool requiresPassword, std::int64_t delaySeconds) {
        return {requiresPassword, delaySeconds < 0 ? 0 : delaySeconds};
    }
    static ScreenLockSetting off() { return {false, 0}; }
    static ScreenLockSetting immediate() { return {true, 0}; }
    static ScreenLockSetting after(std::int64_t seconds) { return make(true, seconds); }

    bool operator==(const ScreenLockSetting&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ScreenLockSetting fromJSON(const JSONReader& in); // read as written, not clamped
};

// What the setup checklist is built from. Every fact may be unknown (absent).
struct SetupFacts {
    std::optional<bool> screenRecordingGranted = std::nullopt;
    std::optional<bool> accessibilityGranted = std::nullopt;
    std::optional<bool> vornOnPath = std::nullopt;
    std::optional<CodeSigningKind> signing = std::nullopt;
    std::optional<std::int64_t> consentedClientCount = std::nullopt;
    std::optional<bool> wakesDisplayForAgents = std::nullopt;
    std::optional<ScreenLockSetting> screenLock = std::nullopt;
    std::optional<bool> editorOpened = std::nullopt;
    std::optional<SettingsSaveState> settingsSave = std::nullopt;
    std::optional<SaveFolder::Kind> saveFolder = std::nullopt;
    std::optional<std::string> photosAccess = std::nullopt;
    std::optional<std::string> clipboardHistory = std::nullopt;
    std::optional<std::string> pasteAccess = std::nullopt;

    // Fact by fact, the other's value where it knows one, else this one's.
    SetupFacts merging(const SetupFacts& other) const;

    bool operator==(const SetupFacts&) const = default;
    nlohmann::ordered_json toJSON() const;
    // Lenient fact by fact: a fact that cannot be read becomes unknown, so an app and a tool of
    // different versions still share what they both know. Fails only for a value that is not
    // an object.
    static SetupFacts fromJSON(const JSONReader& in);
};

template <>
struct WireEnumTraits<SaveFolder::Kind> {
    static constexpr const RawValueTable<SaveFolder::Kind, 3>& rawValues =
        SaveFolder::kindRawValues;
};

template <>
inline constexpr bool isWireMessage<ScreenLockSetting> = true;
template <>
inline constexpr bool isWireMessage<SetupFacts> = true;

} // namespace vorn
