#pragma once

#include "VornAutomation/ConsentPrompter.hpp"

#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace vorn::test {

// A prompter that plays the user: it answers from its script at once while the script lasts,
// and otherwise keeps the prompt open until the test answers it. Records every prompt.
class FakeConsentPrompter final : public ConsentPrompter {
public:
    struct Prompt {
        ConsentRequest request;
        bool grouped = false;
    };

    FakeConsentPrompter(bool groups = false, std::optional<Duration> timeout = std::nullopt)
        : m_groups(groups), m_timeout(timeout) {}

    void script(ConsentPromptAnswer answer) {
        std::lock_guard lock(m_mutex);
        m_script.push_back(std::move(answer));
    }
    void script(ConsentDecision decision) { script({ConsentPromptOutcome::decided(decision), {}}); }

    std::vector<Prompt> prompts() const {
        std::lock_guard lock(m_mutex);
        return m_prompts;
    }
    std::size_t openCount() const {
        std::lock_guard lock(m_mutex);
        return m_open.size();
    }
    // Ends the oldest open prompt. Call it from the thread that runs the gate's executor.
    void answer(ConsentPromptAnswer answer) {
        std::shared_ptr<Open> open;
        {
            std::lock_guard lock(m_mutex);
            open = m_open.front();
            m_open.pop_front();
        }
        open->answer = std::move(answer);
        open->timer.cancel();
    }
    void answer(ConsentDecision decision) { answer({ConsentPromptOutcome::decided(decision), {}}); }

    asio::awaitable<std::optional<ConsentDecision>>
    requestConsent(ConsentRequest request) override {
        const auto outcome = (co_await ask(std::move(request), false)).outcome;
        co_return outcome.decision;
    }
    asio::awaitable<ConsentPromptOutcome> consentOutcome(ConsentRequest request) override {
        co_return (co_await ask(std::move(request), false)).outcome;
    }
    asio::awaitable<ConsentPromptAnswer> consentAnswer(ConsentRequest request) override {
        co_return co_await ask(std::move(request), true);
    }
    std::optional<Duration> promptTimeout() const override { return m_timeout; }
    bool asksInGroups() const override { return m_groups; }

private:
    struct Open {
        explicit Open(const asio::any_io_executor& executor)
            : timer(executor, std::chrono::steady_clock::time_point::max()) {}
        asio::steady_timer timer;
        std::optional<ConsentPromptAnswer> answer;
    };

    asio::awaitable<ConsentPromptAnswer> ask(ConsentRequest request, bool grouped) {
        auto open = std::make_shared<Open>(co_await asio::this_coro::executor);
        {
            std::lock_guard lock(m_mutex);
            m_prompts.push_back({std::move(request), grouped});
            if (!m_script.empty()) {
                auto answer = std::move(m_script.front());
                m_script.pop_front();
                co_return answer;
            }
            m_open.push_back(open);
        }
        while (!open->answer) {
            asio::error_code ignored;
            co_await open->timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        }
        co_return *open->answer;
    }

    const bool m_groups;
    const std::optional<Duration> m_timeout;
    mutable std::mutex m_mutex;
    std::deque<ConsentPromptAnswer> m_script;
    std::vector<Prompt> m_prompts;
    std::deque<std::shared_ptr<Open>> m_open;
};

} // namespace vorn::test
