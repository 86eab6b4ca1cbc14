#pragma once

#include "VornAutomation/JSONRPC.hpp"

#include "VornCore/VornError.hpp"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace vorn {

// The error codes of the protocol layer, beside VornError's shared ones.
namespace AutomationErrorCodes {
inline const VornError::Code protocolError{"protocol_error"};
inline const VornError::Code messageTooLarge{"message_too_large"};
inline const VornError::Code methodNotFound{"method_not_found"};
inline const VornError::Code tooManyRequests{"too_many_requests"};
} // namespace AutomationErrorCodes

// Error codes to JSON-RPC error numbers and back, so that a caller sees the code, message and
// reason the handler raised. Pure functions over one fixed table; any thread.
namespace AutomationErrorMapping {

// The numbers JSON-RPC 2.0 reserves.
enum class Standard : std::int64_t {
    parseError = -32700,
    invalidRequest = -32600,
    methodNotFound = -32601,
    invalidParams = -32602,
    internalError = -32603,
};

std::optional<Standard> standardFromNumber(std::int64_t number);

// For every code without a number of its own.
inline constexpr std::int64_t genericServerError = -32000;

std::int64_t numericCode(const VornError::Code& code);

// The number of its code, its message unchanged, data {"code", and "reason" when present}.
RPCErrorObject rpcError(const VornError& error);
// Any thrown error: a VornError as above, an error object unchanged, a decoding error as
// invalid_argument "Invalid params: …", a cancellation as cancelled_by_user, anything else as
// internal_error "Internal error", never with its own text.
RPCErrorObject rpcError(const std::exception_ptr& error);

// A failure of the protocol layer itself: the kind's number and code, no reason.
RPCErrorObject protocolError(Standard kind, std::string message);

// The VornError an error object from a peer stands for: the data's code and reason when it
// carries them, else a code chosen by the number.
VornError vornError(const RPCErrorObject& error);

} // namespace AutomationErrorMapping

} // namespace vorn
