#pragma once

#include "VornCore/JSON/JSONValue.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vorn {

class JSONReader;

// The id of a request: a whole number or a text, never equal to each other (1 is not "1").
class RPCID {
public:
    RPCID(std::int64_t number) : m_value(number) {}         // NOLINT: implicit by design
    RPCID(int number) : m_value(std::int64_t{number}) {}    // NOLINT: implicit by design
    RPCID(std::string text) : m_value(std::move(text)) {}   // NOLINT: implicit by design
    RPCID(const char* text) : m_value(std::string(text)) {} // NOLINT: implicit by design

    const std::int64_t* intValue() const { return std::get_if<std::int64_t>(&m_value); }
    const std::string* stringValue() const { return std::get_if<std::string>(&m_value); }

    // For logs and messages: -5, or "abc" with its quotes and nothing escaped.
    std::string description() const;

    bool operator==(const RPCID&) const = default;

    nlohmann::ordered_json toJSON() const;
    // "JSON-RPC id must be an integer or a string" for any other kind of value.
    static RPCID fromJSON(const JSONReader& in);

private:
    std::variant<std::int64_t, std::string> m_value;
};

// The error member of a response. Also thrown as an error by a side that relays one unchanged.
class RPCErrorObject : public std::exception {
public:
    // Out of line: GCC 12 misreads the move of an optional variant inlined here as a read of
    // uninitialised memory.
    RPCErrorObject(std::int64_t code, std::string message,
                   std::optional<JSONValue> data = std::nullopt);

    std::int64_t code;
    std::string message;
    std::optional<JSONValue> data;

    const char* what() const noexcept override { return message.c_str(); }
    bool operator==(const RPCErrorObject& other) const {
        return code == other.code && message == other.message && data == other.data;
    }

    nlohmann::ordered_json toJSON() const;
    static RPCErrorObject fromJSON(const JSONReader& in);
};

// A call that expects a response. Read through its own JSON form, every member is taken as it
// stands; only the parser checks "jsonrpc".
struct RPCRequest {
    RPCRequest(RPCID id, std::string method, std::optional<JSONValue> params = std::nullopt)
        : id(std::move(id)), method(std::move(method)), params(std::move(params)) {}

    std::string jsonrpc = "2.0";
    RPCID id;
    std::string method;
    std::optional<JSONValue> params;

    bool operator==(const RPCRequest&) const = default;

    nlohmann::ordered_json toJSON() const;
    static RPCRequest fromJSON(const JSONReader& in);
};

// A message that expects no response.
struct RPCNotification {
    explicit RPCNotification(std::string method, std::optional<JSONValue> params = std::nullopt)
        : method(std::move(method)), params(std::move(params)) {}

    std::string jsonrpc = "2.0";
    std::string method;
    std::optional<JSONValue> params;

    // The params read as T through the wire decoder; absent params read as an empty object.
    // Decoding errors propagate. Defined with the wire coding (WireCoding.hpp).
    template <class T>
    T decodeParams() const;

    bool operator==(const RPCNotification&) const = default;

    nlohmann::ordered_json toJSON() const;
    static RPCNotification fromJSON(const JSONReader& in);
};

// The answer to a request: a result or an error. Without an id when the request's id could not
// be known; "id" is then written as null, never left out.
struct RPCResponse {
    using Outcome = std::variant<JSONValue, RPCErrorObject>;

    std::optional<RPCID> id;
    Outcome outcome;

    const JSONValue* result() const { return std::get_if<JSONValue>(&outcome); }
    const RPCErrorObject* error() const { return std::get_if<RPCErrorObject>(&outcome); }

    bool operator==(const RPCResponse&) const = default;

    nlohmann::ordered_json toJSON() const;
    // A non-null "error" wins over "result"; a missing "result" fails with "Response has
    // neither result nor error".
    static RPCResponse fromJSON(const JSONReader& in);
};

// A frame the parser refused: the error to send back, and the request's id when a valid one
// was read before the fault.
struct RPCParseFailure {
    std::optional<RPCID> id;
    RPCErrorObject error;

    bool operator==(const RPCParseFailure&) const = default;
};

// One parsed frame.
struct RPCMessage {
    using ParseFailure = RPCParseFailure;
    using ParseResult = std::variant<RPCMessage, ParseFailure>;

    std::variant<RPCRequest, RPCNotification, RPCResponse> value;

    // The deepest nesting of arrays and objects a frame may have; the top level counts as one.
    static constexpr int maxNestingDepth = 160;

    // Reads one frame, the bytes of a line without its line feed. Never throws: every fault
    // becomes a ready-made error object. Pure; any thread.
    static ParseResult parse(std::string_view frame);

    bool operator==(const RPCMessage&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::RPCID> {
    std::size_t operator()(const vorn::RPCID& id) const noexcept;
};
