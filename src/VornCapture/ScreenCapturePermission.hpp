#pragma once

#include "VornCore/VornError.hpp"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

namespace platform {
class UserFolders;
}

// The three-valued Screen Recording permission.
enum class ScreenCapturePermission { granted, denied, notDetermined };

std::string_view rawValue(ScreenCapturePermission permission);
std::optional<ScreenCapturePermission> screenCapturePermissionFromRawValue(std::string_view raw);

// granted when the system check passes; else denied once asked before; else notDetermined.
ScreenCapturePermission resolvePermission(bool preflightGranted, bool hasRequestedBefore);

// Whether the app has asked for the permission before.
class PermissionRequestHistory {
public:
    virtual ~PermissionRequestHistory() = default;
    virtual bool hasRequested() const = 0;
    virtual void markRequested() = 0;
};

// The flag as a boolean under `key` in the app's settings file (the user-defaults domain of
// the running build). Nothing ever clears it.
class UserDefaultsPermissionRequestHistory final : public PermissionRequestHistory {
public:
    // The running build's settings file in the given user folders.
    UserDefaultsPermissionRequestHistory(std::string key, const platform::UserFolders& folders);
    UserDefaultsPermissionRequestHistory(std::string key, std::filesystem::path settingsFile);

    // <bundle identifier>.screenCapture.requested
    static std::string defaultKey();

    const std::string& key() const { return m_key; }
    // False when the file or the key is missing or unreadable.
    bool hasRequested() const override;
    // Keeps every other setting; a failure to write is logged, never thrown.
    void markRequested() override;

private:
    std::string m_key;
    std::filesystem::path m_settingsFile;
};

namespace ScreenCaptureAccess {
// The system's quick check; never prompts. An X11 session lets any client read the screen.
bool isGranted();
// Runs the check, then asks the history, and combines them.
ScreenCapturePermission status(const PermissionRequestHistory& history,
                               const std::function<bool()>& preflight);
// Marks the history first, then runs the prompt and gives its answer.
bool request(PermissionRequestHistory& history, const std::function<bool()>& prompt);
} // namespace ScreenCaptureAccess

// Whether a capture source worked in this process since the last permission failure. Behind
// its own lock; any thread.
class ScreenCaptureConfirmation {
public:
    static ScreenCaptureConfirmation& shared();

    bool isConfirmed() const;
    void confirm();
    void revoke();
    // Clears the flag for permission_denied.
    void note(const VornError& error);
    // True when the check passes (the flag is then not read), else the flag.
    bool allowsCapture(const std::function<bool()>& preflight) const;

private:
    mutable std::mutex m_mutex;
    bool m_confirmed = false; // guarded by m_mutex
};

} // namespace vorn
