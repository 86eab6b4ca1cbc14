#pragma once

// The method handlers the transport tests and the test peer serve. Header-only; a user links
// VornAutomation.

#include "VornAutomation/AutomationRouter.hpp"
#include "VornAutomation/HelloMessages.hpp"

#include "VornCore/JSON/JSONReader.hpp"

#include "Platform/Concurrency/Sleep.hpp"

#include <chrono>
#include <memory>
#include <string>

namespace vorn::test {

// "list_displays" stands in for a test method: its params say what it does.
//   {"echo": X}       returns {"echo": X}
//   {"bytes": N}      returns a JSON string of N "x" characters
//   {"block": true}   runs until it is cancelled, then throws the cancellation
//   {"progress": true} reports progress 0.5 "half" first, then returns {"done": true}
//   {"whoami": true}  returns the client name of the connection's hello, or null
//   {"identity": true} returns the connection's resolved client identity
struct TestMethod {
    using Params = JSONValue;
    using Result = JSONValue;
    static constexpr AutomationMethod method = AutomationMethod::listDisplays;
};

inline std::shared_ptr<AutomationRouter> makeTestRouter() {
    auto router = std::make_shared<AutomationRouter>();
    router->registerHandler<Methods::Hello>(
        [](HelloParams params, const AutomationRequest&,
           std::shared_ptr<ConnectionContext>) -> asio::awaitable<HelloResult> {
            co_return HelloResult{.appName = "Kivvo Studio test peer",
                                  .appVersion = params.clientVersion,
                                  .methods = {"hello", "list_displays"}};
        });
    router->registerHandler<TestMethod>(
        [](JSONValue params, const AutomationRequest& request,
           std::shared_ptr<ConnectionContext> context) -> asio::awaitable<JSONValue> {
            if (const auto* echo = params["echo"]) co_return JSONValue::object({{"echo", *echo}});
            if (const auto* bytes = params["bytes"]; bytes && bytes->numberValue())
                co_return JSONValue(
                    std::string(static_cast<std::size_t>(*bytes->numberValue()), 'x'));
            if (params["block"]) {
                for (;;) co_await platform::sleepFor(std::chrono::hours(1));
            }
            if (params["whoami"]) {
                const auto hello = context->hello();
                co_return hello ? JSONValue(hello->clientName) : JSONValue();
            }
            if (params["identity"])
                co_return JSONValue::fromJSON(JSONReader(context->client().toJSON()));
            if (params["progress"]) {
                co_await context->reportProgress(request.id, 0.5, std::string("half"));
                co_return JSONValue::object({{"done", true}});
            }
            co_return JSONValue(JSONValue::Object{});
        });
    return router;
}

} // namespace vorn::test
