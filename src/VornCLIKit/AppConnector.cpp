#include "VornCLIKit/AppConnector.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Continuation.hpp"
#include "Platform/Concurrency/Sleep.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/Environment/ExecutablePath.hpp"
#include "Platform/Process/ChildProcess.hpp"

#include <asio/post.hpp>
#include <asio/this_coro.hpp>

#include <fmt/format.h>

#include <cstdlib>
#include <memory>

namespace vorn {

VornError AutomationCalling::unencodable(const std::string& method) {
    return VornError::invalidArgument(
        StringCatalogue::text(strings::cliCouldNotEncodeParams, {{"method", method}}));
}

VornError AutomationCalling::unexpected(const std::string& method) {
    return VornError(
        VornError::Code("protocol_error"),
        StringCatalogue::text(strings::cliUnexpectedResult,
                              {{"method", method}, {"product", ProductIdentity::name()}}));
}

AutomationClientCalling::AutomationClientCalling(std::shared_ptr<AutomationClient> client,
                                                 ConsentWait::Observers observers)
    : m_client(std::move(client)), m_observers(std::move(observers)) {}

asio::awaitable<JSONValue> AutomationClientCalling::callRaw(std::string method,
                                                            std::optional<JSONValue> params,
                                                            std::optional<Duration> timeout) {
    co_return co_await m_client->callRaw(std::move(method), std::move(params), timeout,
                                         m_observers);
}

void AutomationClientCalling::close() { m_client->close(); }

bool AutomationClientCalling::isOpen() const { return m_client->isOpen(); }

AppConnector::AppConnector(std::filesystem::path socketURL, std::shared_ptr<AppLaunching> launcher,
                           Duration launchWait, Duration pollInterval)
    : m_socketURL(std::move(socketURL)), m_launcher(std::move(launcher)), m_launchWait(launchWait),
      m_pollInterval(pollInterval) {}

std::string AppConnector::seconds(Duration duration) {
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    if (milliseconds % 1000 == 0) return std::to_string(milliseconds / 1000);
    return fmt::format("{:.1f}", static_cast<double>(milliseconds) / 1000.0);
}

VornError AppConnector::unavailable(bool launched) const {
    const std::string path = m_socketURL.string();
    const std::string& product = ProductIdentity::name();
    if (launched)
        return VornError(
            VornError::Code::appNotRunning,
            StringCatalogue::text(
                strings::appConnectorLaunchedButSilent,
                {{"product", product}, {"seconds", seconds(m_launchWait)}, {"path", path}}));
    return VornError(VornError::Code::appNotRunning,
                     StringCatalogue::text(m_launcher ? strings::appConnectorNotRunning
                                                      : strings::appConnectorNotRunningOpenIt,
                                           {{"product", product}, {"path", path}}));
}

asio::awaitable<std::shared_ptr<AutomationCalling>>
AppConnector::connect(bool launchIfNeeded, ConsentWait::Observers observers) {
    const auto executor = co_await asio::this_coro::executor;
    auto tryConnect = [&]() -> std::shared_ptr<AutomationCalling> {
        return std::make_shared<AutomationClientCalling>(
            AutomationClient::connect(m_socketURL, AutomationClient::defaultTimeout,
                                      maxMessageBytes, executor),
            observers);
    };
    try {
        co_return tryConnect();
    } catch (const VornError& error) {
        if (error.code() != VornError::Code::appNotRunning) throw;
    }
    if (!launchIfNeeded || !m_launcher) throw unavailable(false);
    co_await m_launcher->launchApp();

    const auto deadline = std::chrono::steady_clock::now() + m_launchWait;
    for (;;) {
        try {
            co_return tryConnect();
        } catch (const VornError& error) {
            if (error.code() != VornError::Code::appNotRunning) throw;
        }
        if (std::chrono::steady_clock::now() >= deadline) throw unavailable(true);
        bool cancelled = false;
        try {
            co_await platform::sleepFor(m_pollInterval);
        } catch (const platform::CancellationError&) {
            cancelled = true;
        }
        if (cancelled)
            throw VornError(VornError::Code::cancelledByUser,
                            StringCatalogue::text(strings::appConnectorCancelledWaiting,
                                                  {{"product", ProductIdentity::name()}}));
    }
}

std::filesystem::path ExecutableLocator::resolve(const std::filesystem::path& path) {
    std::error_code error;
    auto resolved = std::filesystem::canonical(path, error);
    if (!error) return resolved;
    return std::filesystem::absolute(path, error).lexically_normal();
}

std::filesystem::path ExecutableLocator::currentExecutablePath(const std::string& fallback) {
    if (auto path = platform::currentExecutablePath()) return resolve(*path);
    return resolve(fallback.empty() ? ProductIdentity::cliName() : fallback);
}

std::filesystem::path ExecutableLocator::appBeside(const std::filesystem::path& executablePath) {
    return executablePath.parent_path() / std::string(ProductIdentity::executableName());
}

asio::awaitable<void> AppBesideToolLauncher::launchApp() {
    const auto app = ExecutableLocator::appBeside(executablePath);
    try {
        platform::ChildProcess::startDetached(app.string(), {});
    } catch (const platform::ChildProcessStartError& error) {
        throw VornError(VornError::Code::appNotRunning,
                        StringCatalogue::text(strings::appLauncherFailed,
                                              {{"product", ProductIdentity::name()},
                                               {"reason", app.string() + ": " + error.what()},
                                               {"app", ProductIdentity::executableName()},
                                               {"cli", ProductIdentity::cliName()}}));
    }
    co_return;
}

asio::awaitable<void> XDGFileOpener::open(std::filesystem::path file) {
    // xdg-open may take a while; it waits on the pool, not on the caller's thread.
    auto start = [file](platform::Continuation<int> done) {
        asio::post(platform::WorkPool::shared().executor(), [file, done] {
            try {
                done.resume(platform::ChildProcess::run("/usr/bin/xdg-open", {file.string()}));
            } catch (const platform::ChildProcessStartError& error) {
                done.fail(VornError::io(StringCatalogue::text(
                    strings::processRunnerCouldNotRun,
                    {{"program", "/usr/bin/xdg-open"}, {"description", error.what()}})));
            }
        });
    };
    const int status = co_await platform::withContinuation<int>(std::move(start));
    if (status != 0)
        throw VornError::io(
            fmt::format("xdg-open {} exited with status {}", file.string(), status));
}

} // namespace vorn
