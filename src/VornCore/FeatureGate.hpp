#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

// Whether the clean-copy feature is part of this installation. The switch lives in the
// installation's information file, KivvoInfo.json beside the programs: the app and the
// command-line tool are installed side by side and so follow the same file.
namespace vorn::FeatureGate {

inline constexpr std::string_view cleanCopyInfoKey = "KivvoCleanCopyEnabled";
inline constexpr std::string_view infoFileName = "KivvoInfo.json";

// The switch in an information dictionary: on without a dictionary or without the key; a
// boolean is itself; a string reads as a boolean (after blanks, a sign and leading zeros, Y,
// T or a digit 1 to 9 mean true); a number is true when it is not zero; anything else is on.
bool cleanCopy(const std::optional<nlohmann::ordered_json>& infoDictionary);

// The information dictionary of the installation that holds an executable: the JSON object in
// KivvoInfo.json in the executable's folder, after every symbolic link in its path is resolved.
// None when the file is missing, unreadable, not JSON or not an object.
std::optional<nlohmann::ordered_json> enclosingAppInfo(const std::filesystem::path& helper);

// The switch of this process's installation, read once on first use (safe from any thread).
bool buildCleanCopy();

// The override in force on this thread, if any.
std::optional<bool> cleanCopyOverride();

// The override when one is in force, else the installation's switch.
bool cleanCopy();

// Puts an override in force on this thread for the guard's lifetime; guards nest. Work handed
// to other threads or executors does not see it: pass the value along with such work.
class ScopedCleanCopyOverride {
public:
    explicit ScopedCleanCopyOverride(bool value);
    ~ScopedCleanCopyOverride();
    ScopedCleanCopyOverride(const ScopedCleanCopyOverride&) = delete;
    ScopedCleanCopyOverride& operator=(const ScopedCleanCopyOverride&) = delete;

private:
    std::optional<bool> m_previous;
};

// Runs work with the override in force and returns its result.
template <class Work>
decltype(auto) withCleanCopyOverride(bool value, Work&& work) {
    const ScopedCleanCopyOverride guard(value);
    return std::forward<Work>(work)();
}

} // namespace vorn::FeatureGate
