#include "VornAutomation/AutomationRouter.hpp"

#include "Support/AgentTestHandler.hpp"
#include "Support/VornErrorExpectations.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"

#include <gtest/gtest.h>

#include <mutex>

namespace vorn {
namespace {

// A result that states its audit and saved-copy facts.
struct FileResult {
    std::string path;
    std::int64_t count = 0;

    std::optional<std::string> auditOutputPath() const { return path; }
    std::optional<std::int64_t> auditResultCount() const { return count; }
    std::optional<std::string> saveCopySourcePath() const { return path; }

    nlohmann::ordered_json toJSON() const;
};

struct FileMethod {
    using Params = HelloParams; // every member required
    using Result = FileResult;
    static constexpr AutomationMethod method = AutomationMethod::convert;
};

} // namespace
} // namespace vorn

#include <nlohmann/json.hpp>

namespace vorn {
namespace {

nlohmann::ordered_json FileResult::toJSON() const { return {{"path", path}, {"count", count}}; }

class RouterTest : public ::testing::Test {
protected:
    EncodedJSON call(const AutomationHandler& handlerConst, AutomationRequest request,
                     std::shared_ptr<ConnectionContext> context = nullptr) {
        auto& handler = const_cast<AutomationHandler&>(handlerConst);
        if (!context) context = ConnectionContext::inProcess(ClientIdentity{}, std::nullopt);
        return platform::blockingWait(pool.executor(),
                                      handler.handle(std::move(request), std::move(context)));
    }

    platform::WorkPool pool{2};
};

AutomationRouter fileRouter(int* calls) {
    AutomationRouter router;
    router.registerHandler<FileMethod>(
        [calls](HelloParams params, const AutomationRequest&,
                std::shared_ptr<ConnectionContext>) -> asio::awaitable<FileResult> {
            ++*calls;
            co_return FileResult{.path = "/tmp/" + params.clientName + ".png", .count = 3};
        });
    return router;
}

TEST_F(RouterTest, DecodesParamsCallsTheHandlerAndKeepsTheResultsFacts) {
    int calls = 0;
    const auto router = fileRouter(&calls);
    const auto result = call(
        router,
        {1, AutomationMethod::convert,
         JSONValue::object({{"clientName", "a"}, {"clientVersion", "1"}, {"protocolVersion", 1}})});
    EXPECT_EQ(result.data(), R"({"count":3,"path":"/tmp/a.png"})");
    EXPECT_EQ(result.auditOutputPath, "/tmp/a.png");
    EXPECT_EQ(result.auditResultCount, 3);
    EXPECT_EQ(result.saveCopySourcePath, "/tmp/a.png");
    EXPECT_EQ(result.saveCopySkippedReason, std::nullopt);
    EXPECT_EQ(calls, 1);
}

TEST_F(RouterTest, RefusesParamsThatDoNotDecodeWithoutCallingTheHandler) {
    int calls = 0;
    const auto router = fileRouter(&calls);
    const std::optional<JSONValue> cases[] = {std::nullopt, JSONValue(), JSONValue::array({1}),
                                              JSONValue::object({{"clientName", 1}})};
    for (const auto& params : cases) {
        test::expectVornError(
            [&] {
                call(router, {1, AutomationMethod::convert, params});
            },
            VornError::Code::invalidArgument, ::testing::StartsWith("Invalid params: "));
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(RouterTest, TreatsMissingAndNullParamsAsAnEmptyObject) {
    const auto router = test::makeTestRouter();
    for (const auto& params : {std::optional<JSONValue>(), std::optional<JSONValue>(JSONValue())})
        EXPECT_EQ(call(*router, {1, AutomationMethod::listDisplays, params}).data(), "{}");
}

TEST_F(RouterTest, ListsItsMethodsInCatalogueOrderAndRefusesTheOthers) {
    EXPECT_TRUE(AutomationRouter().registeredMethods().empty());
    int calls = 0;
    auto router = fileRouter(&calls);
    router.registerHandler<Methods::Hello>(
        [](HelloParams, const AutomationRequest&,
           std::shared_ptr<ConnectionContext>) -> asio::awaitable<HelloResult> {
            co_return HelloResult{.appName = "first"};
        });
    router.registerHandler<Methods::Hello>(
        [](HelloParams, const AutomationRequest&,
           std::shared_ptr<ConnectionContext>) -> asio::awaitable<HelloResult> {
            co_return HelloResult{.appName = "second"};
        });
    EXPECT_EQ(router.registeredMethods(),
              (std::vector<AutomationMethod>{AutomationMethod::hello, AutomationMethod::convert}));
    const auto hello = call(
        router,
        {1, AutomationMethod::hello,
         JSONValue::object({{"clientName", "a"}, {"clientVersion", "1"}, {"protocolVersion", 1}})});
    EXPECT_EQ(hello.decode<HelloResult>().appName, "second");
    test::expectVornError(
        [&] {
            call(router, {1, AutomationMethod::ocr, std::nullopt});
        },
        "method_not_found", "ocr is not implemented");
}

TEST_F(RouterTest, ContextsKeepHelloClosedStateAndValues) {
    const auto context =
        ConnectionContext::inProcess(ClientIdentity{.displayName = "Shortcuts"},
                                     HelloParams{.clientName = "app", .clientVersion = "1"});
    EXPECT_EQ(context->connectionID(), 0U);
    EXPECT_EQ(context->hello()->clientName, "app");
    EXPECT_EQ(ConnectionContext::inProcess({}, std::nullopt)->hello(), std::nullopt);
    EXPECT_TRUE(context->isConnected());
    context->markClosed();
    EXPECT_FALSE(context->isConnected());

    context->setValue("k", std::any(5));
    EXPECT_EQ(std::any_cast<int>(*context->value("k")), 5);
    context->setValue("k", std::nullopt);
    EXPECT_FALSE(context->value("k").has_value());
    // The default sink takes and drops every notification.
    platform::blockingWait(pool.executor(), context->reportProgress(1, std::nullopt, std::nullopt));
}

TEST_F(RouterTest, NotificationsCarryOnlyThePresentProgressFields) {
    std::mutex mutex;
    std::vector<std::string> sent;
    auto sink = [&](std::string bytes) -> asio::awaitable<void> {
        std::lock_guard lock(mutex);
        sent.push_back(std::move(bytes));
        co_return;
    };
    const auto context = std::make_shared<ConnectionContext>(7, ClientIdentity{}, sink);
    platform::blockingWait(pool.executor(), context->reportProgress(4, std::nullopt, std::nullopt));
    platform::blockingWait(pool.executor(), context->reportProgress("s", 1.5, std::string("m")));
    EXPECT_EQ(
        sent,
        (std::vector<std::string>{
            R"({"jsonrpc":"2.0","method":"progress","params":{"requestID":4}})",
            R"({"jsonrpc":"2.0","method":"progress","params":{"fraction":1.5,"message":"m","requestID":"s"}})"}));
    test::expectVornError(
        [&] {
            platform::blockingWait(pool.executor(),
                                   context->reportProgress(4, std::nan(""), std::nullopt));
        },
        VornError::Code::internalError, "Could not encode notification progress");
}

} // namespace
} // namespace vorn
