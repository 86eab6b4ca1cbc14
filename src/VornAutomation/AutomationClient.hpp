#pragma once

#include "VornAutomation/AutomationErrorMapping.hpp"
#include "VornAutomation/HelloMessages.hpp"
#include "VornAutomation/JSONRPC.hpp"
#include "VornAutomation/ProtocolNotifications.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "VornCore/JSON/JSONValue.hpp"
#include "VornCore/VornError.hpp"

#include "Platform/Concurrency/Continuation.hpp"
#include "Platform/Concurrency/Strand.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vorn {

class SocketConnection;

// Watching the consent prompts a call waits for. A call takes the observers it is given when
// it starts; they run on the connection's read strand and must return quickly.
namespace ConsentWait {

struct Observers {
    std::function<void(const ConsentPendingNotification&)> observer;
    std::function<void(const ConsentResolvedNotification&)> resolvedObserver;
};

// "Waiting for you to answer the <product> permission prompt (<activity>)…", then the time
// after which the prompt denies by itself when it has one.
std::string message(const ConsentPendingNotification& notification);

} // namespace ConsentWait

// The calling end of the agent protocol: one connection to the app's socket. Each call is one
// request line with the next integer id; its answer is matched by id. A call has a time limit,
// stretched while the app asks the user for consent on its behalf (up to a fixed ceiling); a
// call that times out or is cancelled tells the app with "cancel". Every failure is a
// VornError. Shared between coroutines; every member may be called from any thread, and any
// number of calls may be in flight at once.
class AutomationClient : public std::enable_shared_from_this<AutomationClient> {
public:
    using Duration = std::chrono::steady_clock::duration;
    using Clock = std::chrono::steady_clock;

    static constexpr Duration defaultTimeout = std::chrono::seconds(60);
    static constexpr Duration maxConsentWait = std::chrono::seconds(600);
    static constexpr Duration fallbackConsentWait = std::chrono::seconds(60);
    static constexpr std::size_t notificationBufferSize = 1024;

    // Connects to the socket and starts reading. Throws app_not_running when nobody listens,
    // permission_denied when the system refuses access, io_error otherwise.
    static std::shared_ptr<AutomationClient> connect(const std::filesystem::path& socketURL,
                                                     Duration defaultTimeout,
                                                     std::size_t maxMessageBytes,
                                                     const asio::any_io_executor& executor);
    ~AutomationClient();

    AutomationClient(const AutomationClient&) = delete;
    AutomationClient& operator=(const AutomationClient&) = delete;

    bool isOpen() const;
    void close();

    asio::awaitable<HelloResult> hello(std::string clientName, std::string clientVersion,
                                       std::optional<Duration> timeout = std::nullopt);

    // A typed call of a method spec (Spec::method, Spec::Params, Spec::Result).
    template <class Spec>
    asio::awaitable<typename Spec::Result> call(const typename Spec::Params& params,
                                                std::optional<Duration> timeout = std::nullopt,
                                                ConsentWait::Observers observers = {}) {
        const std::string method(rawValue(Spec::method));
        JSONValue value;
        try {
            value = WireCoding::valueOf(params);
        } catch (...) {
            throw VornError::invalidArgument("Could not encode params for " + method);
        }
        JSONValue result =
            co_await callRaw(method, std::move(value), timeout, std::move(observers));
        try {
            co_return WireCoding::decodeValue<typename Spec::Result>(result);
        } catch (...) {
            throw unexpectedResult(method, std::current_exception());
        }
    }

    // One call by method name: the response's result, or its error as a VornError.
    asio::awaitable<JSONValue> callRaw(std::string method, std::optional<JSONValue> params,
                                       std::optional<Duration> timeout = std::nullopt,
                                       ConsentWait::Observers observers = {});

    // The next notification from the app, in arrival order; none once the connection has
    // closed and every buffered one was taken. Only the 1024 newest are kept. One reader.
    asio::awaitable<std::optional<RPCNotification>> nextNotification();

    static bool isWaitingForConsent(const VornError& error);
    static bool isSocketConnectDenied(const VornError& error);

private:
    struct Call {
        std::string method;
        Duration limit;
        Clock::time_point started;
        Clock::time_point deadline;
        ConsentWait::Observers observers;
        std::optional<ConsentPendingNotification> consent;
        std::shared_ptr<asio::steady_timer> watcher; // used on the timer strand only
    };

    AutomationClient(std::shared_ptr<SocketConnection> socket, Duration defaultTimeout,
                     const asio::any_io_executor& executor);

    static VornError unexpectedResult(const std::string& method, const std::exception_ptr& error);

    void receive(std::string frame);
    void consentStep(const RPCNotification& notification);
    void yieldNotification(RPCNotification notification);
    void finishNotifications();
    void closedStep();
    void watch(std::int64_t id, std::shared_ptr<asio::steady_timer> timer);
    void timeOut(std::int64_t id);
    void fail(std::int64_t id, const VornError& error);
    void failAll(const VornError& error, bool closing);
    asio::awaitable<void> sendCancel(std::int64_t id);

    const std::shared_ptr<SocketConnection> m_socket;
    const Duration m_defaultTimeout;
    platform::Strand m_timerStrand; // runs every call's watcher

    mutable std::mutex m_mutex; // guards what follows; nothing is resumed or called under it
    std::int64_t m_nextID = 1;
    std::map<std::int64_t, platform::Continuation<RPCResponse>> m_pending;
    std::map<std::int64_t, Call> m_calls;
    std::optional<VornError> m_closedError;
    std::deque<RPCNotification> m_notifications;
    std::optional<platform::Continuation<std::optional<RPCNotification>>> m_notificationReader;
    bool m_notificationsFinished = false;
};

} // namespace vorn
