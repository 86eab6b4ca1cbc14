#pragma once

#include "VornAutomation/AutomationClient.hpp"

#include "VornCore/JSON/JSONValue.hpp"

#include <asio/awaitable.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vorn {

// A connection that carries requests to the app (or does their work itself). Calls may come
// from several coroutines at once.
class AutomationCalling {
public:
    using Duration = std::chrono::steady_clock::duration;

    virtual ~AutomationCalling() = default;
    // No time limit means the connection's default (60 s). Every failure is a VornError.
    virtual asio::awaitable<JSONValue> callRaw(std::string method, std::optional<JSONValue> params,
                                               std::optional<Duration> timeout) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const { return true; }

    // A typed request of a method spec: invalid_argument "Could not encode params for <method>"
    // before anything is sent, protocol_error "Unexpected <method> result from <product>" for
    // a result of the wrong shape.
    template <class Spec>
    asio::awaitable<typename Spec::Result> call(const typename Spec::Params& params,
                                                std::optional<Duration> timeout = std::nullopt);

private:
    static VornError unencodable(const std::string& method);
    static VornError unexpected(const std::string& method);
};

// Hands out connections to the app.
class AppConnecting {
public:
    virtual ~AppConnecting() = default;
    virtual std::filesystem::path socketURL() const = 0;
    // The observers watch the consent prompts of every call made on the connection.
    virtual asio::awaitable<std::shared_ptr<AutomationCalling>>
    connect(bool launchIfNeeded, ConsentWait::Observers observers = {}) = 0;
};

// Starts the app in the background; returns once it is started, not once it listens.
class AppLaunching {
public:
    virtual ~AppLaunching() = default;
    virtual asio::awaitable<void> launchApp() = 0;
};

// Opens a file in its default application.
class FileOpening {
public:
    virtual ~FileOpening() = default;
    virtual asio::awaitable<void> open(std::filesystem::path file) = 0;
};

template <class Spec>
asio::awaitable<typename Spec::Result> AutomationCalling::call(const typename Spec::Params& params,
                                                               std::optional<Duration> timeout) {
    const std::string method(rawValue(Spec::method));
    JSONValue value;
    try {
        value = WireCoding::valueOf(params);
    } catch (...) {
        throw unencodable(method);
    }
    JSONValue result = co_await callRaw(method, std::move(value), timeout);
    try {
        co_return WireCoding::decodeValue<typename Spec::Result>(result);
    } catch (...) {
        throw unexpected(method);
    }
}

} // namespace vorn
