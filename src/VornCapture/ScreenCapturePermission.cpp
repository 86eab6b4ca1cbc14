#include "VornCapture/ScreenCapturePermission.hpp"

#include "Platform/Folders/UserFolders.hpp"
#include "VornCapture/VornCaptureModule.hpp"
#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornCore/Files/SettingsFile.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/logger.h>

namespace vorn {
namespace {

constexpr RawValueTable<ScreenCapturePermission, 3> permissionRawValues{{
    {ScreenCapturePermission::granted, "granted"},
    {ScreenCapturePermission::denied, "denied"},
    {ScreenCapturePermission::notDetermined, "notDetermined"},
}};

} // namespace

std::string_view rawValue(ScreenCapturePermission permission) {
    return rawValueIn(permissionRawValues, permission);
}

std::optional<ScreenCapturePermission> screenCapturePermissionFromRawValue(std::string_view raw) {
    return caseFromRawValue(permissionRawValues, raw);
}

ScreenCapturePermission resolvePermission(bool preflightGranted, bool hasRequestedBefore) {
    if (preflightGranted) return ScreenCapturePermission::granted;
    return hasRequestedBefore ? ScreenCapturePermission::denied
                              : ScreenCapturePermission::notDetermined;
}

UserDefaultsPermissionRequestHistory::UserDefaultsPermissionRequestHistory(
    std::string key, const platform::UserFolders& folders)
    : UserDefaultsPermissionRequestHistory(
          std::move(key), folders.settingsFile(ProductIdentity::bundleIdentifier())) {}

UserDefaultsPermissionRequestHistory::UserDefaultsPermissionRequestHistory(
    std::string key, std::filesystem::path settingsFile)
    : m_key(std::move(key)), m_settingsFile(std::move(settingsFile)) {}

std::string UserDefaultsPermissionRequestHistory::defaultKey() {
    return ProductIdentity::bundleIdentifier() + ".screenCapture.requested";
}

bool UserDefaultsPermissionRequestHistory::hasRequested() const {
    const auto settings = SettingsFile::readObject(m_settingsFile);
    if (!settings) return false;
    const auto entry = settings->find(m_key);
    return entry != settings->end() && entry->is_boolean() && entry->get<bool>();
}

void UserDefaultsPermissionRequestHistory::markRequested() {
    std::error_code exists;
    auto settings = SettingsFile::readObject(m_settingsFile);
    // A file that holds something other than settings is left alone rather than overwritten.
    if (!settings && std::filesystem::exists(m_settingsFile, exists) &&
        std::filesystem::file_size(m_settingsFile, exists) > 0) {
        VornLog::logger(VornCaptureModule::name)
            ->error("Could not remember the screen capture request: the settings file is not a "
                    "JSON object");
        return;
    }
    if (!settings) settings = nlohmann::ordered_json::object();
    if (settings->value(m_key, nlohmann::ordered_json()) == true) return;
    (*settings)[m_key] = true;
    try {
        AtomicFileWriter::write(settings->dump(2) + "\n", m_settingsFile,
                                AtomicFileWriter::Options::privateFile);
    } catch (const std::exception& error) {
        VornLog::logger(VornCaptureModule::name)
            ->error("Could not remember the screen capture request: {}", error.what());
    }
}

bool ScreenCaptureAccess::isGranted() { return true; }

ScreenCapturePermission ScreenCaptureAccess::status(const PermissionRequestHistory& history,
                                                    const std::function<bool()>& preflight) {
    const bool granted = preflight();
    return resolvePermission(granted, history.hasRequested());
}

bool ScreenCaptureAccess::request(PermissionRequestHistory& history,
                                  const std::function<bool()>& prompt) {
    history.markRequested();
    return prompt();
}

ScreenCaptureConfirmation& ScreenCaptureConfirmation::shared() {
    static ScreenCaptureConfirmation instance;
    return instance;
}

bool ScreenCaptureConfirmation::isConfirmed() const {
    std::lock_guard lock(m_mutex);
    return m_confirmed;
}

void ScreenCaptureConfirmation::confirm() {
    std::lock_guard lock(m_mutex);
    m_confirmed = true;
}

void ScreenCaptureConfirmation::revoke() {
    std::lock_guard lock(m_mutex);
    m_confirmed = false;
}

void ScreenCaptureConfirmation::note(const VornError& error) {
    if (error.code() == VornError::Code::permissionDenied) revoke();
}

bool ScreenCaptureConfirmation::allowsCapture(const std::function<bool()>& preflight) const {
    // The check runs outside the lock: it is a system call.
    if (preflight()) return true;
    return isConfirmed();
}

} // namespace vorn
