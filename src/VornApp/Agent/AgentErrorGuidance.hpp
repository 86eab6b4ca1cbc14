#pragma once

#include <exception>
#include <string>

namespace vorn {

// Turns a failure of an agent handler that captures or processes images into one an agent can
// act on: cancellations pass unchanged, a missing Screen Recording permission, an app on the
// excluded list and image codec failures become instructions, and anything that is not a
// VornError becomes a plain internal error so no platform detail reaches the client.
// Stateless; any thread.
namespace AgentErrorGuidance {

// "<product> does not have Screen Recording permission. …", built once per process.
const std::string& screenRecordingMessage();

// The very same error for a cancellation, otherwise a VornError.
std::exception_ptr map(const std::exception_ptr& error);

} // namespace AgentErrorGuidance

} // namespace vorn
