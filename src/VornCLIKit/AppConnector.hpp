#pragma once

#include "VornCLIKit/AppConnecting.hpp"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

// The socket client as an AutomationCalling, with the consent observers of its run.
class AutomationClientCalling final : public AutomationCalling {
public:
    AutomationClientCalling(std::shared_ptr<AutomationClient> client,
                            ConsentWait::Observers observers);
    asio::awaitable<JSONValue> callRaw(std::string method, std::optional<JSONValue> params,
                                       std::optional<Duration> timeout) override;
    void close() override;
    bool isOpen() const override;
    AutomationClient& client() { return *m_client; }

private:
    std::shared_ptr<AutomationClient> m_client;
    ConsentWait::Observers m_observers;
};

// Connects to the app's agent socket; when nobody listens and launching is allowed, starts the
// app and tries again every pollInterval until launchWait has passed. Keeps no state of its own.
class AppConnector final : public AppConnecting {
public:
    using Duration = std::chrono::steady_clock::duration;
    static constexpr Duration defaultLaunchWait = std::chrono::seconds(8);
    static constexpr Duration defaultPollInterval = std::chrono::milliseconds(100);
    static constexpr std::size_t maxMessageBytes = 33'554'432;

    AppConnector(std::filesystem::path socketURL, std::shared_ptr<AppLaunching> launcher,
                 Duration launchWait = defaultLaunchWait,
                 Duration pollInterval = defaultPollInterval);

    std::filesystem::path socketURL() const override { return m_socketURL; }
    const std::shared_ptr<AppLaunching>& launcher() const { return m_launcher; }
    asio::awaitable<std::shared_ptr<AutomationCalling>>
    connect(bool launchIfNeeded, ConsentWait::Observers observers = {}) override;

    // app_not_running with the wording for a launched app, an app we may launch, or one we
    // may not.
    VornError unavailable(bool launched) const;
    // "8" for whole seconds, else one decimal: "2.5".
    static std::string seconds(Duration duration);

private:
    std::filesystem::path m_socketURL;
    std::shared_ptr<AppLaunching> m_launcher;
    Duration m_launchWait;
    Duration m_pollInterval;
};

// Where the tool and the app sit: the install prefix holds both programs in its bin folder.
namespace ExecutableLocator {

// The running tool's file, symbolic links resolved (a tool started through a link in
// ~/.local/bin is the real file in the prefix); the fallback when the system cannot tell.
std::filesystem::path currentExecutablePath(const std::string& fallback);
// The path with every link resolved, or made absolute and tidied when it does not exist.
std::filesystem::path resolve(const std::filesystem::path& path);
// The app's program beside the tool.
std::filesystem::path appBeside(const std::filesystem::path& executablePath);

} // namespace ExecutableLocator

// Starts the app that sits beside the tool, detached in a session of its own.
class AppBesideToolLauncher final : public AppLaunching {
public:
    explicit AppBesideToolLauncher(std::filesystem::path executablePath)
        : executablePath(std::move(executablePath)) {}
    asio::awaitable<void> launchApp() override;

    std::filesystem::path executablePath;
};

// Opens files with xdg-open, waiting for it on the shared work pool.
class XDGFileOpener final : public FileOpening {
public:
    asio::awaitable<void> open(std::filesystem::path file) override;
};

} // namespace vorn
