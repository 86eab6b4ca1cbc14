#pragma once

#include "VornCLIKit/CLIEnvironment.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"

#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace vorn::test {

// A connection whose answers come from a function; it remembers what it was asked.
class FakeCalling final : public AutomationCalling {
public:
    using Answer =
        std::function<JSONValue(const std::string& method, const std::optional<JSONValue>& params)>;
    explicit FakeCalling(Answer answer) : m_answer(std::move(answer)) {}

    asio::awaitable<JSONValue> callRaw(std::string method, std::optional<JSONValue> params,
                                       std::optional<Duration> timeout) override {
        methods.push_back(method);
        sentParams.push_back(params);
        timeouts.push_back(timeout);
        co_return m_answer(method, params);
    }
    void close() override { closed = true; }

    std::vector<std::string> methods;
    std::vector<std::optional<JSONValue>> sentParams;
    std::vector<std::optional<Duration>> timeouts;
    bool closed = false;

private:
    Answer m_answer;
};

// Hands out one fake connection, or fails as told.
class FakeConnector final : public AppConnecting {
public:
    std::filesystem::path socketURL() const override { return "/run/test/agent.sock"; }
    asio::awaitable<std::shared_ptr<AutomationCalling>> connect(bool launchIfNeeded,
                                                                ConsentWait::Observers) override {
        launchRequests.push_back(launchIfNeeded);
        if (failure) throw *failure;
        co_return calling;
    }

    std::shared_ptr<FakeCalling> calling;
    std::optional<VornError> failure;
    std::vector<bool> launchRequests;
};

// An environment that writes into buffers and reaches only fakes.
struct TestEnvironment {
    TestEnvironment() {
        env.standardOutput = output;
        env.standardError = errors;
        env.connector = connector;
        env.homeDirectory = "/home/ada";
        env.currentDirectory = "/w";
    }

    std::shared_ptr<BufferSink> output = std::make_shared<BufferSink>();
    std::shared_ptr<BufferSink> errors = std::make_shared<BufferSink>();
    std::shared_ptr<FakeConnector> connector = std::make_shared<FakeConnector>();
    CLIEnvironment env;
};

// Runs a coroutine to its end on a loop of its own, which waits for completions from other
// threads too.
template <class T>
T runToEnd(asio::awaitable<T> work) {
    asio::io_context io;
    auto guard = asio::make_work_guard(io);
    std::promise<T> promise;
    auto future = promise.get_future();
    asio::co_spawn(io, std::move(work), [&](std::exception_ptr error, T value) {
        guard.reset();
        if (error)
            promise.set_exception(error);
        else
            promise.set_value(std::move(value));
    });
    io.run();
    return future.get();
}

inline JSONValue helloAnswer(std::int64_t protocolVersion = 1) {
    return JSONValue::object({{"appName", JSONValue("Kivvo Studio")},
                              {"appVersion", JSONValue("2.0")},
                              {"protocolVersion", JSONValue(static_cast<double>(protocolVersion))},
                              {"methods", JSONValue(JSONValue::Array{})},
                              {"capabilities", JSONValue(JSONValue::Array{})},
                              {"grantedScopes", JSONValue(JSONValue::Array{})}});
}

} // namespace vorn::test
