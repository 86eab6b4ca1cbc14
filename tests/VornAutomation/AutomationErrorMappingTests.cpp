#include "VornAutomation/AutomationErrorMapping.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Platform/Concurrency/CancellationError.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorn {
namespace {

using namespace AutomationErrorMapping;

JSONValue dataWith(std::string code) { return JSONValue::object({{"code", std::move(code)}}); }

TEST(AutomationErrorMappingTest, CarriesCodeMessageAndReasonThereAndBack) {
    const VornError denied(VornError::Code::consentDenied, "The user said no", "policy");
    const auto object = rpcError(denied);
    EXPECT_EQ(object.code, -32003);
    EXPECT_EQ(object.message, "The user said no");
    EXPECT_EQ(object.data, JSONValue::object({{"code", "consent_denied"}, {"reason", "policy"}}));
    EXPECT_EQ(vornError(object), denied);

    const auto unnumbered = rpcError(VornError::imageDecodeFailed("bad"));
    EXPECT_EQ(unnumbered.code, genericServerError);
    EXPECT_EQ(unnumbered.data, dataWith("image_decode_failed"));
    EXPECT_EQ(vornError(unnumbered).code(), VornError::imageDecodeFailed("").code());
}

TEST(AutomationErrorMappingTest, MapsAnErrorWithoutUsableDataByItsNumber) {
    const std::pair<RPCErrorObject, std::string> cases[] = {
        {RPCErrorObject(-32000, "m"), "internal_error"},
        {RPCErrorObject(-32700, "m"), "protocol_error"},
        {RPCErrorObject(-32600, "m"), "protocol_error"},
        {RPCErrorObject(-32603, "m"), "internal_error"},
        {RPCErrorObject(-32014, "m"), "too_many_requests"},
        {RPCErrorObject(-32035, "m"), "no_subject_found"},
        {RPCErrorObject(-32025, "m"), "internal_error"},
        {RPCErrorObject(-32013, "m", JSONValue::object({{"code", 5}})), "message_too_large"},
        {RPCErrorObject(-32009, "m", JSONValue::array({"busy"})), "timeout"},
    };
    for (const auto& [object, code] : cases) {
        SCOPED_TRACE(object.code);
        const auto error = vornError(object);
        EXPECT_EQ(error.code().rawValue(), code);
        EXPECT_EQ(error.message(), "m");
        EXPECT_EQ(error.reason(), std::nullopt);
    }
    const auto busy = vornError(
        RPCErrorObject(-32015, "m", JSONValue::object({{"code", "busy"}, {"reason", 3}})));
    EXPECT_EQ(busy.code(), VornError::Code::busy);
    EXPECT_EQ(busy.reason(), std::nullopt);
}

TEST(AutomationErrorMappingTest, NumbersAnyThrownErrorWithoutLeakingItsText) {
    const auto of = [](auto error) { return rpcError(std::make_exception_ptr(error)); };
    const auto cancelled = of(platform::CancellationError());
    EXPECT_EQ(cancelled.code, -32008);
    EXPECT_EQ(cancelled.message, "Request was cancelled");
    EXPECT_EQ(cancelled.data, dataWith("cancelled_by_user"));

    const auto other = of(std::runtime_error("secret detail"));
    EXPECT_EQ(other.code, -32603);
    EXPECT_EQ(other.message, "Internal error");
    EXPECT_EQ(other.data, dataWith("internal_error"));

    const RPCErrorObject relayed(-32011, "not running", dataWith("app_not_running"));
    EXPECT_EQ(of(relayed), relayed);
}

TEST(AutomationErrorMappingTest, DescribesParamsThatDoNotDecode) {
    struct Inner {
        static Inner fromJSON(const JSONReader& in) {
            in.required<std::string>("name");
            return {};
        }
    };
    struct Params {
        static Params fromJSON(const JSONReader& in) {
            in.required<int>("count");
            if (const auto inner = in.optionalMember("inner")) inner->as<Inner>();
            if (const auto list = in.optionalMember("list")) list->as<std::vector<Inner>>();
            if (in.optional<int>("odd") == 3) in.fail("odd", "must be even");
            return {};
        }
    };
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "Invalid params: missing count"},
        {R"({"count":1,"inner":{}})", "Invalid params: missing inner.name"},
        {R"({"count":1,"inner":{"name":2}})", "Invalid params: wrong type at inner.name"},
        {R"({"count":1,"list":[{}]})", "Invalid params: missing list.0.name"},
        {R"([])", "Invalid params: wrong type at params"},
        {R"({"count":1,"odd":3})", "Invalid params: odd: must be even"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        try {
            WireCoding::decode<Params>(std::string_view(json));
            ADD_FAILURE() << "decoded without an error";
        } catch (...) {
            const auto object = rpcError(std::current_exception());
            EXPECT_EQ(object.code, -32602);
            EXPECT_EQ(object.message, message);
        }
    }
}

TEST(AutomationErrorMappingTest, BuildsProtocolErrorsAndKnowsTheStandardNumbers) {
    EXPECT_EQ(protocolError(Standard::invalidParams, "x"),
              RPCErrorObject(-32602, "x", dataWith("invalid_argument")));
    EXPECT_EQ(protocolError(Standard::parseError, "x"),
              RPCErrorObject(-32700, "x", dataWith("protocol_error")));
    EXPECT_EQ(standardFromNumber(-32601), Standard::methodNotFound);
    EXPECT_EQ(standardFromNumber(-32000), std::nullopt);
    EXPECT_EQ(numericCode(AutomationErrorCodes::tooManyRequests), -32014);
}

} // namespace
} // namespace vorn
