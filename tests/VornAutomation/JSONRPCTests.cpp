#include "VornAutomation/JSONRPC.hpp"
#include "VornAutomation/WireCoding.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace vorn {
namespace {

struct Refusal {
    std::int64_t number;
    std::string message;
    std::string code;
    std::optional<RPCID> id;
};

RPCParseFailure parseFailure(std::string_view frame) {
    auto parsed = RPCMessage::parse(frame);
    if (auto* failure = std::get_if<RPCParseFailure>(&parsed)) return *failure;
    ADD_FAILURE() << "parsed without a failure";
    return {std::nullopt, RPCErrorObject(0, "")};
}

RPCMessage parseMessage(std::string_view frame) {
    auto parsed = RPCMessage::parse(frame);
    if (auto* message = std::get_if<RPCMessage>(&parsed)) return *message;
    ADD_FAILURE() << "refused: " << std::get<RPCParseFailure>(parsed).error.message;
    return {RPCNotification("none")};
}

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(RPCMessageTest, RefusesBadFramesWithTheirNumberMessageAndID) {
    const std::string jsonrpcMessage = "jsonrpc must be \"2.0\"";
    const std::pair<std::string, Refusal> cases[] = {
        {"", {-32700, "Parse error: frame is not valid JSON", "protocol_error", {}}},
        {"{nope", {-32700, "Parse error: frame is not valid JSON", "protocol_error", {}}},
        {nested(161),
         {-32700, "Parse error: JSON nested deeper than 160 levels", "protocol_error", {}}},
        {nested(161).substr(0, 170) + "not json",
         {-32700, "Parse error: JSON nested deeper than 160 levels", "protocol_error", {}}},
        {"[]", {-32600, "Batch requests are not supported", "protocol_error", {}}},
        {R"([{"jsonrpc":"2.0","id":1,"method":"m"}])",
         {-32600, "Batch requests are not supported", "protocol_error", {}}},
        {"3", {-32600, "A JSON-RPC message must be an object", "protocol_error", {}}},
        {"\"x\"", {-32600, "A JSON-RPC message must be an object", "protocol_error", {}}},
        {"null", {-32600, "A JSON-RPC message must be an object", "protocol_error", {}}},
        {R"({"jsonrpc":"2.0","id":1.5,"method":"m"})",
         {-32600, "id must be an integer or a string", "protocol_error", {}}},
        {R"({"id":true})", {-32600, "id must be an integer or a string", "protocol_error", {}}},
        {R"({"jsonrpc":"2.0","id":[1],"method":"m"})",
         {-32600, "id must be an integer or a string", "protocol_error", {}}},
        {R"({"jsonrpc":"2.0","id":9223372036854775808,"method":"m"})",
         {-32600, "id must be an integer or a string", "protocol_error", {}}},
        {"{}", {-32600, jsonrpcMessage, "protocol_error", {}}},
        {R"({"id":3})", {-32600, jsonrpcMessage, "protocol_error", 3}},
        {R"({"jsonrpc":2.0,"id":3,"method":"m"})", {-32600, jsonrpcMessage, "protocol_error", 3}},
        {R"({"jsonrpc":"2.0","id":"a","method":""})",
         {-32600, "method must be a non-empty string", "protocol_error", "a"}},
        {R"({"jsonrpc":"2.0","id":"a","method":5})",
         {-32600, "method must be a non-empty string", "protocol_error", "a"}},
        {R"({"jsonrpc":"2.0","id":1,"method":"m","params":null})",
         {-32602, "params must be an object or an array", "invalid_argument", 1}},
        {R"({"jsonrpc":"2.0","id":1,"method":"m","params":3})",
         {-32602, "params must be an object or an array", "invalid_argument", 1}},
        {R"({"jsonrpc":"2.0","id":1,"method":"m","params":"x"})",
         {-32602, "params must be an object or an array", "invalid_argument", 1}},
        {R"({"jsonrpc":"2.0","id":null,"method":"progress","params":{}})",
         {-32600, "id must not be null", "protocol_error", {}}},
        {R"({"jsonrpc":"2.0","id":7})",
         {-32600, "Message has no method, result or error", "protocol_error", 7}},
        {R"({"jsonrpc":"2.0","id":7,"error":null})",
         {-32600, "Malformed response", "protocol_error", 7}},
        {R"({"jsonrpc":"2.0","id":7,"error":{"code":1}})",
         {-32600, "Malformed response", "protocol_error", 7}},
    };
    for (const auto& [frame, want] : cases) {
        SCOPED_TRACE(frame.substr(0, 80));
        const auto failure = parseFailure(frame);
        EXPECT_EQ(failure.error.code, want.number);
        EXPECT_EQ(failure.error.message, want.message);
        EXPECT_EQ(failure.error.data, JSONValue::object({{"code", want.code}}));
        EXPECT_EQ(failure.id, want.id);
    }
}

TEST(RPCMessageTest, ReadsRequestsNotificationsAndResponses) {
    EXPECT_EQ(parseMessage(R"({"jsonrpc":"2.0","id":1,"method":"hello"})"),
              RPCMessage{RPCRequest(1, "hello")});
    EXPECT_EQ(parseMessage(R"({"jsonrpc":"2.0","id":"a","method":"hello","result":3,"x":1})"),
              RPCMessage{RPCRequest("a", "hello")});
    EXPECT_EQ(parseMessage(R"({"jsonrpc":"2.0","id":1,"method":"m","params":[1,"b"]})"),
              RPCMessage{RPCRequest(1, "m", JSONValue::array({1, "b"}))});
    EXPECT_EQ(parseMessage(R"({"jsonrpc":"2.0","method":"progress","params":{"a":1}})"),
              RPCMessage{RPCNotification("progress", JSONValue::object({{"a", 1}}))});
    EXPECT_EQ(parseMessage(R"({"jsonrpc":"2.0","id":7,"result":null})"),
              RPCMessage{(RPCResponse{7, JSONValue()})});

    const auto both = parseMessage(
        R"({"jsonrpc":"2.0","id":null,"result":1,"error":{"code":-32001,"message":"no"}})");
    const auto& response = std::get<RPCResponse>(both.value);
    EXPECT_EQ(response.id, std::nullopt);
    ASSERT_NE(response.error(), nullptr);
    EXPECT_EQ(response.error()->code, -32001);
}

TEST(RPCMessageTest, CountsNestingOnlyOutsideStrings) {
    // 160 levels pass the depth check and fail only as a batch.
    EXPECT_EQ(parseFailure(nested(160)).error.message, "Batch requests are not supported");
    const std::string quoted = R"({"jsonrpc":"2.0","method":"m","params":{"s":"\"[[[[{{{{"}})";
    EXPECT_TRUE(std::holds_alternative<RPCMessage>(RPCMessage::parse(quoted)));
    const auto deepParams = R"({"jsonrpc":"2.0","method":"m","params":)" + nested(159) + "}";
    EXPECT_TRUE(std::holds_alternative<RPCMessage>(RPCMessage::parse(deepParams)));
    const auto tooDeep = R"({"jsonrpc":"2.0","method":"m","params":)" + nested(160) + "}";
    EXPECT_EQ(parseFailure(tooDeep).error.code, -32700);
}

TEST(RPCMessageTest, WritesMessagesWithTheirMembersInByteOrder) {
    EXPECT_EQ(WireCoding::encode(RPCRequest(1, "m")), R"({"id":1,"jsonrpc":"2.0","method":"m"})");
    EXPECT_EQ(WireCoding::encode(RPCNotification("cancel", JSONValue::object({{"requestID", 7}}))),
              R"({"jsonrpc":"2.0","method":"cancel","params":{"requestID":7}})");
    EXPECT_EQ(WireCoding::encode(RPCResponse{std::nullopt, RPCErrorObject(-32600, "bad")}),
              R"({"error":{"code":-32600,"message":"bad"},"id":null,"jsonrpc":"2.0"})");
    EXPECT_EQ(WireCoding::encode(RPCResponse{"x", JSONValue::object({{"b", 1}, {"a", 2}})}),
              R"({"id":"x","jsonrpc":"2.0","result":{"a":2,"b":1}})");
}

TEST(RPCIDTest, KeepsNumbersAndTextsApart) {
    EXPECT_NE(RPCID(1), RPCID("1"));
    EXPECT_NE(std::hash<RPCID>{}(RPCID(1)), std::hash<RPCID>{}(RPCID("1")));
    EXPECT_EQ(RPCID(-5).description(), "-5");
    EXPECT_EQ(RPCID("ab").description(), "\"ab\"");
    EXPECT_THROW(WireCoding::decode<RPCID>("true"), VornError);
}

TEST(RPCNotificationTest, DecodesAbsentParamsAsAnEmptyObject) {
    struct Empty {
        static Empty fromJSON(const JSONReader& in) {
            if (!in.json().is_object()) in.failType("an object");
            return {};
        }
    };
    EXPECT_NO_THROW(RPCNotification("x").decodeParams<Empty>());
    EXPECT_THROW(RPCNotification("x", JSONValue::array({})).decodeParams<Empty>(), VornError);
}

} // namespace
} // namespace vorn
