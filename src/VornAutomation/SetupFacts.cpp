#include "VornAutomation/SetupFacts.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

namespace vorn {
namespace {

// The fact under the key, or unknown when it is missing, null or cannot be read.
template <class T>
std::optional<T> leniently(const JSONReader& in, std::string_view key) {
    try {
        return in.optional<T>(key);
    } catch (const VornError&) {
        return std::nullopt;
    }
}

template <class T>
void take(std::optional<T>& into, const std::optional<T>& from) {
    if (from) into = from;
}

} // namespace

nlohmann::ordered_json ScreenLockSetting::toJSON() const {
    return {{"requiresPassword", requiresPassword}, {"delaySeconds", delaySeconds}};
}

ScreenLockSetting ScreenLockSetting::fromJSON(const JSONReader& in) {
    return {in.required<bool>("requiresPassword"), in.required<std::int64_t>("delaySeconds")};
}

SetupFacts SetupFacts::merging(const SetupFacts& other) const {
    SetupFacts out = *this;
    take(out.screenRecordingGranted, other.screenRecordingGranted);
    take(out.accessibilityGranted, other.accessibilityGranted);
    take(out.vornOnPath, other.vornOnPath);
    take(out.signing, other.signing);
    take(out.consentedClientCount, other.consentedClientCount);
    take(out.wakesDisplayForAgents, other.wakesDisplayForAgents);
    take(out.screenLock, other.screenLock);
    take(out.editorOpened, other.editorOpened);
    take(out.settingsSave, other.settingsSave);
    take(out.saveFolder, other.saveFolder);
    take(out.photosAccess, other.photosAccess);
    take(out.clipboardHistory, other.clipboardHistory);
    take(out.pasteAccess, other.pasteAccess);
    return out;
}

nlohmann::ordered_json SetupFacts::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "screenRecordingGranted", screenRecordingGranted);
    putIfPresent(out, "accessibilityGranted", accessibilityGranted);
    putIfPresent(out, "vornOnPath", vornOnPath);
    putIfPresent(out, "signing", signing);
    putIfPresent(out, "consentedClientCount", consentedClientCount);
    putIfPresent(out, "wakesDisplayForAgents", wakesDisplayForAgents);
    putIfPresent(out, "screenLock", screenLock);
    putIfPresent(out, "editorOpened", editorOpened);
    putIfPresent(out, "settingsSave", settingsSave);
    putIfPresent(out, "saveFolder", saveFolder);
    putIfPresent(out, "photosAccess", photosAccess);
    putIfPresent(out, "clipboardHistory", clipboardHistory);
    putIfPresent(out, "pasteAccess", pasteAccess);
    return out;
}

SetupFacts SetupFacts::fromJSON(const JSONReader& in) {
    if (!in.json().is_object()) in.failType("an object");
    return {.screenRecordingGranted = leniently<bool>(in, "screenRecordingGranted"),
            .accessibilityGranted = leniently<bool>(in, "accessibilityGranted"),
            .vornOnPath = leniently<bool>(in, "vornOnPath"),
            .signing = leniently<CodeSigningKind>(in, "signing"),
            .consentedClientCount = leniently<std::int64_t>(in, "consentedClientCount"),
            .wakesDisplayForAgents = leniently<bool>(in, "wakesDisplayForAgents"),
            .screenLock = leniently<ScreenLockSetting>(in, "screenLock"),
            .editorOpened = leniently<bool>(in, "editorOpened"),
            .settingsSave = leniently<SettingsSaveState>(in, "settingsSave"),
            .saveFolder = leniently<SaveFolder::Kind>(in, "saveFolder"),
            .photosAccess = leniently<std::string>(in, "photosAccess"),
            .clipboardHistory = leniently<std::string>(in, "clipboardHistory"),
            .pasteAccess = leniently<std::string>(in, "pasteAccess")};
}

} // namespace vorn
