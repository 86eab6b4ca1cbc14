#include "VornAutomation/JSONRPC.hpp"

#include "VornAutomation/AutomationErrorMapping.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using AutomationErrorMapping::Standard;

RPCParseFailure failure(Standard kind, std::string message,
                        std::optional<RPCID> id = std::nullopt) {
    return {std::move(id), AutomationErrorMapping::protocolError(kind, std::move(message))};
}

// One pass over the raw bytes, before any tree is built, so a hostile frame nested a million
// deep is refused without recursing. Stops at the first level past the limit.
int nestingDepth(std::string_view frame, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char byte : frame) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (byte == '\\')
                escaped = true;
            else if (byte == '"')
                inString = false;
            continue;
        }
        switch (byte) {
        case '{':
        case '[':
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit) return deepest;
            }
            break;
        case '}':
        case ']':
            --depth;
            break;
        case '"':
            inString = true;
            break;
        default:
            break;
        }
    }
    return deepest;
}

} // namespace

std::string RPCID::description() const {
    if (const auto* number = intValue()) return std::to_string(*number);
    return "\"" + *stringValue() + "\"";
}

nlohmann::ordered_json RPCID::toJSON() const {
    if (const auto* number = intValue()) return *number;
    return *stringValue();
}

RPCID RPCID::fromJSON(const JSONReader& in) {
    const auto& json = in.json();
    if (json.is_number_integer() &&
        (json.is_number_unsigned()
             ? json.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)
             : true))
        return json.get<std::int64_t>();
    if (json.is_string()) return json.get<std::string>();
    in.failHere("JSON-RPC id must be an integer or a string");
}

RPCErrorObject::RPCErrorObject(std::int64_t code, std::string message,
                               std::optional<JSONValue> data)
    : code(code), message(std::move(message)), data(std::move(data)) {}

nlohmann::ordered_json RPCErrorObject::toJSON() const {
    nlohmann::ordered_json out = {{"code", code}, {"message", message}};
    if (data) out["data"] = data->toJSON();
    return out;
}

RPCErrorObject RPCErrorObject::fromJSON(const JSONReader& in) {
    return {in.required<std::int64_t>("code"), in.required<std::string>("message"),
            in.optional<JSONValue>("data")};
}

nlohmann::ordered_json RPCRequest::toJSON() const {
    nlohmann::ordered_json out = {{"jsonrpc", jsonrpc}, {"id", id.toJSON()}, {"method", method}};
    if (params) out["params"] = params->toJSON();
    return out;
}

RPCRequest RPCRequest::fromJSON(const JSONReader& in) {
    RPCRequest request(in.required<RPCID>("id"), in.required<std::string>("method"),
                       in.optional<JSONValue>("params"));
    request.jsonrpc = in.required<std::string>("jsonrpc");
    return request;
}

nlohmann::ordered_json RPCNotification::toJSON() const {
    nlohmann::ordered_json out = {{"jsonrpc", jsonrpc}, {"method", method}};
    if (params) out["params"] = params->toJSON();
    return out;
}

RPCNotification RPCNotification::fromJSON(const JSONReader& in) {
    RPCNotification notification(in.required<std::string>("method"),
                                 in.optional<JSONValue>("params"));
    notification.jsonrpc = in.required<std::string>("jsonrpc");
    return notification;
}

nlohmann::ordered_json RPCResponse::toJSON() const {
    nlohmann::ordered_json out = {{"jsonrpc", "2.0"},
                                  {"id", id ? id->toJSON() : nlohmann::ordered_json()}};
    if (const auto* failed = error())
        out["error"] = failed->toJSON();
    else
        out["result"] = result()->toJSON();
    return out;
}

RPCResponse RPCResponse::fromJSON(const JSONReader& in) {
    RPCResponse response{in.optional<RPCID>("id"), JSONValue()};
    if (const auto error = in.optional<RPCErrorObject>("error")) {
        response.outcome = *error;
        return response;
    }
    const auto& json = in.json();
    if (!json.is_object() || !json.contains("result"))
        in.fail("result", "Response has neither result nor error");
    // A null result is a result: the member is there, holding JSON null.
    const auto& result = json.at("result");
    response.outcome = result.is_null() ? JSONValue() : in.member("result").as<JSONValue>();
    return response;
}

RPCMessage::ParseResult RPCMessage::parse(std::string_view frame) {
    if (nestingDepth(frame, maxNestingDepth) > maxNestingDepth)
        return failure(Standard::parseError, "Parse error: JSON nested deeper than " +
                                                 std::to_string(maxNestingDepth) + " levels");

    const auto parsed = parseJSONTextIfValid(frame);
    if (!parsed) return failure(Standard::parseError, "Parse error: frame is not valid JSON");
    const auto& json = *parsed;
    if (json.is_array())
        return failure(Standard::invalidRequest, "Batch requests are not supported");
    if (!json.is_object())
        return failure(Standard::invalidRequest, "A JSON-RPC message must be an object");

    std::optional<RPCID> id;
    const auto idMember = json.find("id");
    const bool hasID = idMember != json.end();
    if (hasID && !idMember->is_null()) {
        const bool fitsInteger =
            idMember->is_number_integer() &&
            (!idMember->is_number_unsigned() ||
             idMember->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX));
        if (fitsInteger)
            id = RPCID(idMember->get<std::int64_t>());
        else if (idMember->is_string())
            id = RPCID(idMember->get<std::string>());
        else
            return failure(Standard::invalidRequest, "id must be an integer or a string");
    }

    const auto version = json.find("jsonrpc");
    if (version == json.end() || !version->is_string() || version->get<std::string>() != "2.0")
        return failure(Standard::invalidRequest, "jsonrpc must be \"2.0\"", id);

    try {
        if (const auto method = json.find("method"); method != json.end()) {
            if (!method->is_string() || method->get<std::string>().empty())
                return failure(Standard::invalidRequest, "method must be a non-empty string", id);
            std::optional<JSONValue> params;
            if (const auto found = json.find("params"); found != json.end()) {
                if (!found->is_object() && !found->is_array())
                    return failure(Standard::invalidParams, "params must be an object or an array",
                                   id);
                params = decodeJSON<JSONValue>(*found);
            }
            auto name = method->get<std::string>();
            if (id) return RPCMessage{RPCRequest(*id, std::move(name), std::move(params))};
            if (!hasID) return RPCMessage{RPCNotification(std::move(name), std::move(params))};
            return failure(Standard::invalidRequest, "id must not be null");
        }

        if (!json.contains("result") && !json.contains("error"))
            return failure(Standard::invalidRequest, "Message has no method, result or error", id);
        return RPCMessage{decodeJSON<RPCResponse>(json)};
    } catch (const VornError&) {
        // Only a response's own reading can fail here (the params were checked above); its
        // cause stays private.
        return failure(Standard::invalidRequest, "Malformed response", id);
    }
}

} // namespace vorn

std::size_t std::hash<vorn::RPCID>::operator()(const vorn::RPCID& id) const noexcept {
    if (const auto* number = id.intValue()) return vorn::hashValues(0, *number);
    return vorn::hashValues(1, *id.stringValue());
}
