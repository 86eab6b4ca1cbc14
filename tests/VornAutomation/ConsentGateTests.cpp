#include "VornAutomation/ConsentGate.hpp"

#include "FakeConsentPrompter.hpp"
#include "RunningCopy.hpp"

#include "VornAutomation/LiveProcessInspector.hpp"

#include "VornCore/VornError.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Decision = ConsentDecision;
using test::FakeConsentPrompter;

const std::string session = "11111111-2222-4333-8444-555555555555";

ClientIdentity tool(std::string digest = "first") {
    return {.pid = 42,
            .uid = 1000,
            .executablePath = "/usr/bin/tool",
            .displayName = "tool",
            .executableDigest = std::move(digest)};
}
const std::string toolKey = "path:/usr/bin/tool";

ConsentRequest request(ConsentScope scope = ConsentScope::capture,
                       std::vector<ConsentScope> more = {}) {
    return {.client = tool(),
            .scope = scope,
            .method = AutomationMethod::capture,
            .additionalScopes = std::move(more)};
}

// One call's end: the decision or the error.
struct Result {
    std::optional<Decision> decision;
    std::optional<VornError> error;
    bool ended = false;
};

class ConsentGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("kivvo-gate-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        store = std::make_shared<ConsentStore>(m_folder / "agent-consent.json");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::unique_ptr<ConsentGate> makeGate(std::shared_ptr<FakeConsentPrompter> prompter) {
        return std::make_unique<ConsentGate>(
            context.get_executor(), store, std::move(prompter), session, [this] { return now; },
            30s);
    }

    // Starts a call; its result fills in as the context runs.
    std::shared_ptr<Result> start(ConsentGate& gate, ConsentRequest r,
                                  asio::cancellation_signal* cancel = nullptr,
                                  ConsentGate::WaitFunction onWait = {}) {
        auto result = std::make_shared<Result>();
        auto done = [result](std::exception_ptr error, Decision decision) {
            result->ended = true;
            if (!error) {
                result->decision = decision;
                return;
            }
            try {
                std::rethrow_exception(error);
            } catch (const VornError& e) {
                result->error = e;
            }
        };
        auto call = gate.authorize(std::move(r), std::move(onWait));
        if (cancel)
            asio::co_spawn(context, std::move(call),
                           asio::bind_cancellation_slot(cancel->slot(), std::move(done)));
        else
            asio::co_spawn(context, std::move(call), std::move(done));
        settle();
        return result;
    }

    Result authorize(ConsentGate& gate, ConsentRequest r) { return *start(gate, std::move(r)); }

    void settle() {
        context.restart();
        while (context.poll() > 0) context.restart();
    }

    template <class T>
    T run(asio::awaitable<T> work) {
        std::optional<T> out;
        std::exception_ptr failure;
        asio::co_spawn(context, std::move(work), [&](std::exception_ptr e, T value) {
            failure = e;
            if (!e) out = std::move(value);
        });
        settle();
        if (failure) std::rethrow_exception(failure);
        return std::move(*out);
    }
    void run(asio::awaitable<void> work) {
        std::exception_ptr failure;
        asio::co_spawn(context, std::move(work), [&](std::exception_ptr e) { failure = e; });
        settle();
        if (failure) std::rethrow_exception(failure);
    }

    const ConsentRecord* stored(ConsentScope scope) {
        const auto policy = store->policy();
        const auto client = policy->clients.find(toolKey);
        return client == policy->clients.end() ? nullptr : client->second[scope];
    }

    asio::io_context context;
    std::shared_ptr<ConsentStore> store;
    Date now = Date(std::chrono::milliseconds(1'780'000'000'000));

private:
    fs::path m_folder;
};

TEST_F(ConsentGateTest, ThreeConcurrentRequestsShareOnePrompt) {
    auto prompter = std::make_shared<FakeConsentPrompter>();
    auto gate = makeGate(prompter);
    std::vector<std::shared_ptr<Result>> results;
    for (int i = 0; i < 3; ++i) results.push_back(start(*gate, request()));
    EXPECT_EQ(prompter->prompts().size(), 1u);
    prompter->answer(Decision::allowAlways);
    settle();
    for (const auto& result : results) EXPECT_EQ(result->decision, Decision::allowAlways);
    EXPECT_EQ(prompter->prompts().size(), 1u);
    EXPECT_EQ(stored(ConsentScope::capture)->decision, Decision::allowAlways);
}

TEST_F(ConsentGateTest, EveryRequestThatRunsOnAllowOnceHadItsOwnAnswer) {
    auto prompter = std::make_shared<FakeConsentPrompter>();
    auto gate = makeGate(prompter);
    std::vector<std::shared_ptr<Result>> results;
    for (int i = 0; i < 3; ++i) results.push_back(start(*gate, request()));
    for (int round = 1; round <= 3; ++round) {
        ASSERT_EQ(prompter->openCount(), 1u);
        prompter->answer(Decision::allowOnce);
        settle();
        EXPECT_EQ(std::count_if(results.begin(), results.end(),
                                [](const auto& r) { return r->decision == Decision::allowOnce; }),
                  round);
    }
    EXPECT_EQ(prompter->prompts().size(), 3u);
}

TEST_F(ConsentGateTest, TheOpenerIsToldOfTheNewDenialAndTheOthersOfTheStoredOne) {
    auto prompter = std::make_shared<FakeConsentPrompter>();
    auto gate = makeGate(prompter);
    std::vector<std::shared_ptr<Result>> results;
    for (int i = 0; i < 3; ++i) results.push_back(start(*gate, request()));
    prompter->answer(Decision::deny);
    settle();
    EXPECT_EQ(results[0]->error->message(), "tool was denied capture");
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(results[i]->error->code(), VornError::Code::consentDenied);
        EXPECT_EQ(results[i]->error->message(), "tool is not allowed to use capture");
        EXPECT_FALSE(ConsentGate::isUnanswered(*results[i]->error));
    }
}

TEST_F(ConsentGateTest, ALateAllowOnceServesOneRetryWithinItsLifetime) {
    auto prompter = std::make_shared<FakeConsentPrompter>();
    auto gate = makeGate(prompter);
    asio::cancellation_signal cancel;
    const auto abandoned = start(*gate, request(), &cancel);
    cancel.emit(asio::cancellation_type::terminal);
    settle();
    EXPECT_FALSE(abandoned->ended); // it waits for the answer all the same
    prompter->answer(Decision::allowOnce);
    settle();
    ASSERT_TRUE(abandoned->error);
    EXPECT_EQ(abandoned->error->code(), VornError::Code::cancelledByUser);
    EXPECT_EQ(abandoned->error->message(),
              "capture was cancelled before tool was allowed to use capture once; the next "
              "request uses that answer");

    now += 29s;
    EXPECT_EQ(authorize(*gate, request()).decision, Decision::allowOnce);
    EXPECT_EQ(prompter->prompts().size(), 1u);
    // Consumed: the next one asks.
    start(*gate, request());
    EXPECT_EQ(prompter->prompts().size(), 2u);
    prompter->answer(Decision::deny);
    settle();

    // A held answer past its lifetime is never taken.
    run(gate->revoke(toolKey, std::nullopt));
    asio::cancellation_signal again;
    start(*gate, request(), &again);
    again.emit(asio::cancellation_type::terminal);
    settle();
    prompter->answer(Decision::allowOnce);
    settle();
    now += 31s;
    start(*gate, request());
    EXPECT_EQ(prompter->prompts().size(), 4u);
    // Answered, so no request is left waiting when the test ends.
    prompter->answer(Decision::deny);
    settle();
}

TEST_F(ConsentGateTest, ACancellationThatCrossesTheAnswerNeverLosesTheAllowOnce) {
    auto prompter = std::make_shared<FakeConsentPrompter>();
    auto gate = makeGate(prompter);
    asio::cancellation_signal cancel;
    const auto result = start(*gate, request(), &cancel);
    cancel.emit(asio::cancellation_type::terminal);
    prompter->answer(Decision::allowOnce);
    settle();
    // Either the request ran on the answer, or it says the retry will, and the retry does.
    if (result->error) {
        EXPECT_EQ(result->error->code(), VornError::Code::cancelledByUser);
        EXPECT_EQ(authorize(*gate, request()).decision, Decision::allowOnce);
        EXPECT_EQ(prompter->prompts().size(), 1u);
    } else {
        EXPECT_EQ(result->decision, Decision::allowOnce);
    }
}

TEST_F(ConsentGateTest, ACancelledRequestStillGetsAStandingAnswer) {
    auto prompter = std::make_shared<FakeConsentPrompter>();
    auto gate = makeGate(prompter);
    asio::cancellation_signal cancel;
    const auto result = start(*gate, request(), &cancel);
    cancel.emit(asio::cancellation_type::terminal);
    settle();
    prompter->answer(Decision::allowSession);
    settle();
    EXPECT_EQ(result->decision, Decision::allowSession);
    EXPECT_EQ(stored(ConsentScope::capture)->sessionID, session);
}

TEST_F(ConsentGateTest, UnansweredPromptsAreNoDenial) {
    struct Case {
        ConsentPromptOutcome outcome;
        std::string message;
    };
    const Case cases[] = {
        {ConsentPromptOutcome::timedOut(60),
         "Nobody answered the permission prompt for tool in Kivvo Studio within 60 s; this is "
         "not a denial"},
        {ConsentPromptOutcome::timedOut(std::nullopt),
         "Nobody answered the permission prompt for tool in Kivvo Studio in time; this is not a "
         "denial"},
        {ConsentPromptOutcome::dismissed(),
         "The permission prompt for tool in Kivvo Studio was closed without an answer; this is "
         "not a denial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto prompter = std::make_shared<FakeConsentPrompter>();
        prompter->script({c.outcome, {}});
        auto gate = makeGate(prompter);
        const auto result = authorize(*gate, request());
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code(), VornError::Code::consentDenied);
        EXPECT_EQ(result.error->message(), c.message);
        EXPECT_TRUE(ConsentGate::isUnanswered(*result.error));
        EXPECT_EQ(stored(ConsentScope::capture), nullptr);
    }
}

TEST_F(ConsentGateTest, WithNobodyToAskConsentIsRequired) {
    auto gate = makeGate(nullptr);
    EXPECT_EQ(authorize(*gate, request()).error,
              VornError(VornError::Code::consentRequired,
                        "tool needs capture consent; approve it in Kivvo Studio"));
    auto folder = request();
    folder.saveFolder = "/home/u/Shots";
    folder.saveFolderDisplay = "~/Shots";
    EXPECT_EQ(authorize(*gate, folder).error,
              VornError(VornError::Code::consentRequired,
                        "tool needs the user's OK to save files in ~/Shots, and nobody can be "
                        "asked here"));
}

TEST_F(ConsentGateTest, SaveFoldersAreAskedAndRefusedByFolder) {
    auto prompter = std::make_shared<FakeConsentPrompter>(true);
    prompter->script(Decision::deny);
    auto gate = makeGate(prompter);
    auto folder = request();
    folder.saveFolder = "/home/u/Shots";
    const auto result = authorize(*gate, folder);
    // Even a grouping prompter is asked for a folder on its own.
    ASSERT_EQ(prompter->prompts().size(), 1u);
    EXPECT_FALSE(prompter->prompts()[0].grouped);
    EXPECT_EQ(result.error->message(),
              "The user chose Deny for tool saving files in /home/u/Shots, so nothing was made or "
              "written. Tell the user; they can remove that answer in Kivvo Studio Settings › "
              "Agents › Save Folders. Without output_path the result goes to the agent captures "
              "folder as usual.");
    folder.saveFolder = "/home/u/Shots/2026";
    EXPECT_EQ(authorize(*gate, folder).error->code(), VornError::Code::consentDenied);
    EXPECT_EQ(prompter->prompts().size(), 1u);
}

TEST_F(ConsentGateTest, AnAllowAsksAgainForAnotherProgramAtThePathWhileADenyHolds) {
    auto prompter = std::make_shared<FakeConsentPrompter>();
    auto gate = makeGate(prompter);
    prompter->script(Decision::allowAlways);
    prompter->script(Decision::deny);
    EXPECT_EQ(authorize(*gate, request(ConsentScope::capture)).decision, Decision::allowAlways);
    EXPECT_TRUE(authorize(*gate, request(ConsentScope::record)).error);

    auto replaced = request(ConsentScope::capture);
    replaced.client = tool("second");
    start(*gate, replaced);
    EXPECT_EQ(prompter->prompts().size(), 3u);
    prompter->answer(Decision::allowOnce);
    settle();

    auto refused = request(ConsentScope::record);
    refused.client = tool("second");
    EXPECT_EQ(authorize(*gate, refused).error->message(), "tool is not allowed to use record");
    EXPECT_EQ(prompter->prompts().size(), 3u);
}

TEST_F(ConsentGateTest, AnotherRealProgramCopiedToAGrantedPathIsAskedAgain) {
    const auto program =
        fs::temp_directory_path() / ("kivvo-gate-program-" + std::to_string(::getpid())) / "tool";
    fs::create_directories(program.parent_path());
    const ClientIdentityResolver resolver(std::make_shared<LiveProcessInspector>(), {}, 32);
    const auto resolveCopy = [&](const test::RunningCopy& running) {
        return resolver.resolve({.pid = running.pid(), .uid = ::getuid()});
    };
    auto prompter = std::make_shared<FakeConsentPrompter>();
    auto gate = makeGate(prompter);
    auto asked = request(ConsentScope::capture);
    auto refused = request(ConsentScope::record);
    {
        const test::RunningCopy first("/bin/sleep", program, {"30"});
        asked.client = refused.client = resolveCopy(first);
        prompter->script(Decision::allowAlways);
        prompter->script(Decision::deny);
        EXPECT_EQ(authorize(*gate, asked).decision, Decision::allowAlways);
        EXPECT_TRUE(authorize(*gate, refused).error);
        EXPECT_EQ(authorize(*gate, asked).decision, Decision::allowAlways);
        EXPECT_EQ(prompter->prompts().size(), 2u);
    }
    {
        const test::RunningCopy second("/usr/bin/tail", program, {"-f", "/dev/null"});
        asked.client = refused.client = resolveCopy(second);
        ASSERT_EQ(asked.client.consentKey(), "path:" + program.string());
        prompter->script(Decision::allowOnce);
        EXPECT_EQ(authorize(*gate, asked).decision, Decision::allowOnce);
        EXPECT_EQ(prompter->prompts().size(), 3u);
        EXPECT_EQ(authorize(*gate, refused).error->message(), "tool is not allowed to use record");
        EXPECT_EQ(prompter->prompts().size(), 3u);
    }
    fs::remove_all(program.parent_path());
}

TEST_F(ConsentGateTest, AStandingGrantRecordsItsUseAtMostOnceAMinute) {
    auto prompter = std::make_shared<FakeConsentPrompter>();
    prompter->script(Decision::allowAlways);
    auto gate = makeGate(prompter);
    const Date decided = now;
    authorize(*gate, request());
    now += 59s;
    EXPECT_EQ(authorize(*gate, request()).decision, Decision::allowAlways);
    EXPECT_EQ(stored(ConsentScope::capture)->lastUsedAt, decided);
    now += 1s;
    authorize(*gate, request());
    EXPECT_EQ(stored(ConsentScope::capture)->lastUsedAt, now);
}

TEST_F(ConsentGateTest, SettingsChangeOnlyKnownClientsAndKeepTheLastUse) {
    auto prompter = std::make_shared<FakeConsentPrompter>();
    prompter->script(Decision::allowOnce);
    auto gate = makeGate(prompter);
    EXPECT_THROW(run(gate->decide(toolKey, ConsentScope::capture, Decision::allowAlways)),
                 VornError);
    EXPECT_TRUE(store->policy()->clients.empty());

    const Date used = now;
    authorize(*gate, request());
    now += 1h;
    run(gate->decide(toolKey, ConsentScope::capture, Decision::allowAlways));
    EXPECT_EQ(stored(ConsentScope::capture)->lastUsedAt, used);
    EXPECT_EQ(stored(ConsentScope::capture)->decidedAt, now);
    EXPECT_EQ(run(gate->grantedScopes(tool())), std::vector<ConsentScope>{ConsentScope::capture});

    run(gate->revoke(toolKey, ConsentScope::capture));
    EXPECT_TRUE(store->policy()->clients.empty());
}

TEST_F(ConsentGateTest, ScopesAreAskedOneAfterAnotherWithoutGroups) {
    auto prompter = std::make_shared<FakeConsentPrompter>(false, 60s);
    prompter->script(Decision::allowSession);
    prompter->script(Decision::deny);
    auto gate = makeGate(prompter);
    std::vector<ConsentScope> waitedFor;
    const auto result =
        start(*gate, request(ConsentScope::capture, {ConsentScope::library, ConsentScope::capture}),
              nullptr,
              [&](ConsentScope scope,
                  std::optional<ConsentPrompter::Duration> timeout) -> asio::awaitable<void> {
                  waitedFor.push_back(scope);
                  EXPECT_EQ(timeout, ConsentPrompter::Duration(60));
                  co_return;
              });
    EXPECT_EQ(result->error->message(), "tool was denied library");
    EXPECT_EQ(waitedFor, (std::vector{ConsentScope::capture, ConsentScope::library}));
    EXPECT_EQ(stored(ConsentScope::capture)->decision, Decision::allowSession);

    prompter->script(Decision::allowAlways);
    run(gate->revoke(toolKey, ConsentScope::library));
    EXPECT_EQ(authorize(*gate, request(ConsentScope::capture, {ConsentScope::library})).decision,
              Decision::allowSession);
}

TEST_F(ConsentGateTest, AGroupedPromptAsksForEveryMissingScopeAtOnce) {
    auto prompter = std::make_shared<FakeConsentPrompter>(true);
    prompter->script(Decision::allowAlways);
    auto gate = makeGate(prompter);
    EXPECT_EQ(authorize(*gate, request(ConsentScope::capture, {ConsentScope::uiTree})).decision,
              Decision::allowAlways);
    ASSERT_EQ(prompter->prompts().size(), 1u);
    const auto asked = prompter->prompts()[0].request;
    EXPECT_EQ(asked.scope, ConsentScope::capture);
    EXPECT_EQ(asked.additionalScopes, std::vector{ConsentScope::uiTree});
    ASSERT_TRUE(asked.plan);
    EXPECT_EQ(asked.plan->needed, (std::vector{ConsentScope::capture, ConsentScope::uiTree}));
    EXPECT_EQ(stored(ConsentScope::uiTree)->decision, Decision::allowAlways);

    // Only the missing scope is asked; the standing decision of the primary scope is returned.
    prompter->script(Decision::allowOnce);
    EXPECT_EQ(authorize(*gate, request(ConsentScope::capture, {ConsentScope::record})).decision,
              Decision::allowAlways);
    EXPECT_EQ(prompter->prompts()[1].request.scope, ConsentScope::record);
    EXPECT_TRUE(prompter->prompts()[1].request.additionalScopes.empty());
}

TEST_F(ConsentGateTest, TickedExtrasReceiveOnlyStandingAnswers) {
    for (const Decision decision : {Decision::allowSession, Decision::allowOnce}) {
        SCOPED_TRACE(std::string(rawValue(decision)));
        store->update([](ConsentPolicy& p) { p.clients.clear(); });
        // An earlier decision makes this no first contact: the screen group alone is offered.
        store->update([](ConsentPolicy& p) {
            p.record(Decision::allowAlways, tool(), ConsentScope::device, Date{}, session);
        });
        auto prompter = std::make_shared<FakeConsentPrompter>(true);
        prompter->script({ConsentPromptOutcome::decided(decision),
                          {ConsentScope::uiTree, ConsentScope::library}});
        auto gate = makeGate(prompter);
        authorize(*gate, request(ConsentScope::capture));
        const auto plan = *prompter->prompts()[0].request.plan;
        EXPECT_EQ(plan.offered, (std::vector{ConsentScope::uiTree, ConsentScope::markupThemes,
                                             ConsentScope::screenDraw}));
        EXPECT_EQ(stored(ConsentScope::capture)->decision, decision);
        // library was not offered, so ticking it does nothing.
        EXPECT_EQ(stored(ConsentScope::library), nullptr);
        EXPECT_EQ(stored(ConsentScope::uiTree) != nullptr, decision == Decision::allowSession);
        EXPECT_EQ(stored(ConsentScope::markupThemes), nullptr);
    }
}

TEST_F(ConsentGateTest, AnotherRequestWaitsForTheClientsOpenGroupedPromptThenAsksItsOwn) {
    auto prompter = std::make_shared<FakeConsentPrompter>(true);
    auto gate = makeGate(prompter);
    const auto first = start(*gate, request(ConsentScope::capture));
    std::vector<ConsentScope> waitedFor;
    const auto second = start(*gate, request(ConsentScope::library), nullptr,
                              [&](ConsentScope scope, auto) -> asio::awaitable<void> {
                                  waitedFor.push_back(scope);
                                  co_return;
                              });
    EXPECT_EQ(prompter->prompts().size(), 1u);
    prompter->answer(Decision::allowAlways);
    settle();
    EXPECT_EQ(first->decision, Decision::allowAlways);
    ASSERT_EQ(prompter->prompts().size(), 2u);
    EXPECT_EQ(prompter->prompts()[1].request.scope, ConsentScope::library);
    prompter->answer(Decision::allowOnce);
    settle();
    EXPECT_EQ(second->decision, Decision::allowOnce);
    EXPECT_EQ(waitedFor, (std::vector{ConsentScope::library, ConsentScope::library}));
}

TEST_F(ConsentGateTest, AGroupedLateAllowOnceServesOnlyARetryForTheSameScopes) {
    auto prompter = std::make_shared<FakeConsentPrompter>(true);
    auto gate = makeGate(prompter);
    asio::cancellation_signal cancel;
    const auto abandoned =
        start(*gate, request(ConsentScope::capture, {ConsentScope::uiTree}), &cancel);
    cancel.emit(asio::cancellation_type::terminal);
    settle();
    prompter->answer(Decision::allowOnce);
    settle();
    EXPECT_EQ(abandoned->error->code(), VornError::Code::cancelledByUser);

    start(*gate, request(ConsentScope::capture, {ConsentScope::uiTree, ConsentScope::record}));
    EXPECT_EQ(prompter->prompts().size(), 2u);
    prompter->answer(Decision::allowOnce);
    settle();
    const auto retry = authorize(*gate, request(ConsentScope::capture, {ConsentScope::uiTree}));
    EXPECT_EQ(retry.decision, Decision::allowOnce) << retry.error->message();
    EXPECT_EQ(prompter->prompts().size(), 2u);
}

TEST_F(ConsentGateTest, AStoredDenyOfAnyNeededScopeRefusesTheGroupedRequest) {
    store->update([](ConsentPolicy& p) {
        p.record(Decision::deny, tool(), ConsentScope::uiTree, Date{}, session);
    });
    auto prompter = std::make_shared<FakeConsentPrompter>(true);
    auto gate = makeGate(prompter);
    EXPECT_EQ(
        authorize(*gate, request(ConsentScope::capture, {ConsentScope::uiTree})).error->message(),
        "tool is not allowed to use ui_tree");
    EXPECT_TRUE(prompter->prompts().empty());
}

TEST_F(ConsentGateTest, ManyRequestsFromManyThreadsShareTheirPrompts) {
    asio::thread_pool pool(4);
    auto prompter = std::make_shared<FakeConsentPrompter>();
    prompter->script(Decision::allowAlways);
    ConsentGate gate(pool.get_executor(), store, prompter, session);
    std::atomic<int> allowed = 0;
    for (int i = 0; i < 64; ++i)
        asio::co_spawn(pool, gate.authorize(request()), [&](std::exception_ptr e, Decision d) {
            if (!e && d == Decision::allowAlways) ++allowed;
        });
    pool.join();
    EXPECT_EQ(allowed, 64);
    EXPECT_EQ(prompter->prompts().size(), 1u);
}

} // namespace
} // namespace vorn
