#pragma once

#include "VornAutomation/WireCoding.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace vorn {

class OutputSink;

// Results as one JSON line: the wire coder's form (keys sorted, "/" unescaped, no spaces)
// and one line feed.
namespace JSONOutput {

// Throws internal_error "Could not encode output: …" (a non-finite number, for example).
std::string lineOf(const nlohmann::ordered_json& value);

template <class T>
std::string line(const T& value) {
    return lineOf(jsonFrom(value));
}

} // namespace JSONOutput

namespace HumanFormat {

// "<cli>: error: <message> [<code>]", then the hint on a line of its own when there is one;
// no final line feed.
std::string error(const VornError& error);

} // namespace HumanFormat

namespace CLIReport {

// The machine-readable label of an error the app reads back from the JSON error object.
std::optional<std::string> reason(const VornError& error);

// Prints one error: its text and hint on standard error always, and with json on also the
// error object on standard output. Never fails.
void report(const VornError& error, bool json, OutputSink& standardOutput,
            OutputSink& standardError);

} // namespace CLIReport

} // namespace vorn
