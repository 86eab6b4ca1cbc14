#include "VornCLIKit/CLIReport.hpp"

#include "VornCLIKit/CLIExitCode.hpp"
#include "VornCLIKit/ErrorGuidance.hpp"
#include "VornCLIKit/OutputSink.hpp"
#include "VornCLIKit/Setup/ClaudeMCPRegistrar.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

std::string JSONOutput::lineOf(const nlohmann::ordered_json& value) {
    std::string text;
    try {
        text = WireCoding::encodeJSON(value);
    } catch (const std::exception& error) {
        const std::string description = dynamic_cast<const VornError*>(&error)
                                            ? static_cast<const VornError&>(error).message()
                                            : std::string(error.what());
        throw VornError::internalError(StringCatalogue::text(strings::cliCouldNotEncodeOutput,
                                                             {{"description", description}}));
    }
    text.push_back('\n');
    return text;
}

std::string HumanFormat::error(const VornError& error) {
    std::string text =
        StringCatalogue::text(strings::cliErrorText, {{"cli", ProductIdentity::cliName()},
                                                      {"message", error.message()},
                                                      {"code", error.code().rawValue()}});
    if (const auto hint = ErrorGuidance::hint(error)) text += "\n" + *hint;
    return text;
}

std::optional<std::string> CLIReport::reason(const VornError& error) {
    const std::string& message = error.message();
    if (error.code().rawValue() == "invalid_argument") {
        if (message.ends_with(" already exists and is not a symlink. Remove it or pass --force."))
            return "exists_not_symlink";
        if (message.find(" Pass --force to replace it") != std::string::npos) return "skill_exists";
    }
    return ClaudeMCPRegistrar::reason(error);
}

void CLIReport::report(const VornError& error, bool json, OutputSink& standardOutput,
                       OutputSink& standardError) {
    standardError.line(HumanFormat::error(error));
    if (!json) return;
    nlohmann::ordered_json detail = {{"code", error.code().rawValue()},
                                     {"message", error.message()}};
    if (const auto hint = ErrorGuidance::hint(error)) detail["hint"] = *hint;
    detail["exitCode"] = rawValue(cliExitCode(error));
    if (const auto label = reason(error)) detail["reason"] = *label;
    try {
        standardOutput.write(JSONOutput::lineOf({{"error", detail}}));
    } catch (...) {
        // The text on standard error stays the only report.
    }
}

} // namespace vorn
