#include "VornAutomation/AutomationErrorMapping.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "VornCore/JSON/JSONDecodingError.hpp"

#include <array>
#include <string_view>
#include <utility>
#include <variant>

namespace vorn::AutomationErrorMapping {
namespace {

// Keyed by the code's text, so a code built from the same string anywhere finds its row.
// Every number is distinct, so the table reads both ways.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 33> numericCodes{{
    {"invalid_argument", -32602},
    {"internal_error", -32603},
    {"method_not_found", -32601},
    {"protocol_error", -32600},
    {"permission_denied", -32001},
    {"consent_required", -32002},
    {"consent_denied", -32003},
    {"display_not_found", -32004},
    {"window_not_found", -32005},
    {"excluded_by_policy", -32006},
    {"anchor_not_resolved", -32007},
    {"cancelled_by_user", -32008},
    {"timeout", -32009},
    {"unsupported", -32010},
    {"app_not_running", -32011},
    {"io_error", -32012},
    {"message_too_large", -32013},
    {"too_many_requests", -32014},
    {"busy", -32015},
    {"screen_unavailable", -32016},
    {"app_unavailable", -32017},
    {"not_found", -32018},
    {"conflict", -32019},
    {"clipboard_off", -32021},
    {"rate_limited", -32022},
    {"review_cancelled", -32023},
    {"not_available", -32024},
    {"share_not_configured", -32030},
    {"upload_failed", -32031},
    {"no_selection", -32032},
    {"device_not_found", -32033},
    {"device_unavailable", -32034},
    {"no_subject_found", -32035},
}};

// Keys joined with ".", array positions as numbers; the top level reads "params".
std::string pathText(const JSONPath& path) {
    std::string out;
    for (const auto& step : path) {
        if (!out.empty()) out += '.';
        if (const auto* index = std::get_if<std::size_t>(&step))
            out += std::to_string(*index);
        else
            out += std::get<std::string>(step);
    }
    return out.empty() ? "params" : out;
}

std::string describe(const JSONDecodingError& error) {
    using Kind = JSONDecodingError::Kind;
    switch (error.kind()) {
    case Kind::typeMismatch:
    case Kind::valueNotFound:
        return "wrong type at " + pathText(error.codingPath());
    case Kind::keyNotFound: {
        // The reader's path ends with the missing key.
        auto container = error.codingPath();
        if (container.empty()) return "malformed";
        const auto* key = std::get_if<std::string>(&container.back());
        const std::string name =
            key ? *key : std::to_string(std::get<std::size_t>(container.back()));
        container.pop_back();
        const auto where = pathText(container);
        return where == "params" ? "missing " + name : "missing " + where + "." + name;
    }
    case Kind::dataCorrupted:
        return pathText(error.codingPath()) + ": " + error.problem();
    }
    return "malformed";
}

std::string_view standardCode(Standard kind) {
    switch (kind) {
    case Standard::parseError:
    case Standard::invalidRequest:
        return "protocol_error";
    case Standard::methodNotFound:
        return "method_not_found";
    case Standard::invalidParams:
        return "invalid_argument";
    case Standard::internalError:
        return "internal_error";
    }
    return "internal_error";
}

} // namespace

std::optional<Standard> standardFromNumber(std::int64_t number) {
    for (const auto kind :
         {Standard::parseError, Standard::invalidRequest, Standard::methodNotFound,
          Standard::invalidParams, Standard::internalError})
        if (static_cast<std::int64_t>(kind) == number) return kind;
    return std::nullopt;
}

std::int64_t numericCode(const VornError::Code& code) {
    for (const auto& [raw, number] : numericCodes)
        if (raw == code.rawValue()) return number;
    return genericServerError;
}

RPCErrorObject rpcError(const VornError& error) {
    JSONValue::Object data{{"code", error.code().rawValue()}};
    if (error.reason()) data.emplace("reason", *error.reason());
    return {numericCode(error.code()), error.message(), JSONValue(std::move(data))};
}

RPCErrorObject rpcError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const JSONDecodingError& decoding) {
        // Before VornError, which it derives from: its own text names our JSON path syntax,
        // while agents are told the path in the protocol's words.
        return rpcError(VornError::invalidArgument("Invalid params: " + describe(decoding)));
    } catch (const VornError& vorn) {
        return rpcError(vorn);
    } catch (const RPCErrorObject& relayed) {
        return relayed;
    } catch (...) {
        if (platform::isCancellation(error))
            return rpcError(VornError(VornError::Code::cancelledByUser, "Request was cancelled"));
        return rpcError(VornError::internalError("Internal error"));
    }
}

RPCErrorObject protocolError(Standard kind, std::string message) {
    return {static_cast<std::int64_t>(kind), std::move(message),
            JSONValue(JSONValue::Object{{"code", std::string(standardCode(kind))}})};
}

VornError vornError(const RPCErrorObject& error) {
    if (error.data) {
        const auto* code = (*error.data)["code"];
        if (code && code->stringValue()) {
            const auto* reason = (*error.data)["reason"];
            std::optional<std::string> reasonText;
            if (reason && reason->stringValue()) reasonText = *reason->stringValue();
            return VornError(*code->stringValue(), error.message, std::move(reasonText));
        }
    }
    if (const auto standard = standardFromNumber(error.code))
        return VornError(std::string(standardCode(*standard)), error.message);
    for (const auto& [raw, number] : numericCodes)
        if (number == error.code) return VornError(std::string(raw), error.message);
    return VornError(VornError::Code::internalError, error.message);
}

} // namespace vorn::AutomationErrorMapping
