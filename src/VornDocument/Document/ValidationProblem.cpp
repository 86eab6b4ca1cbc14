#include "VornDocument/Document/ValidationProblem.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vorn {

std::string_view rawValue(ValidationProblem::Severity severity) {
    return rawValueIn(ValidationProblem::severityRawValues, severity);
}

std::string_view rawValue(ValidationProblem::Code code) {
    return rawValueIn(ValidationProblem::codeRawValues, code);
}

std::string ValidationProblem::description() const {
    std::string text(rawValue(severity));
    text += ' ';
    text += rawValue(code);
    text += " at ";
    text += path;
    text += ": ";
    text += message;
    return text;
}

nlohmann::ordered_json ValidationProblem::toJSON() const {
    nlohmann::ordered_json out = {{"severity", rawValue(severity)}, {"code", rawValue(code)}};
    if (itemID) out["itemID"] = *itemID;
    out["path"] = path;
    out["message"] = message;
    return out;
}

ValidationProblem ValidationProblem::fromJSON(const JSONReader& in) {
    return ValidationProblem(in.requiredEnum("severity", severityRawValues),
                             in.requiredEnum("code", codeRawValues),
                             in.required<std::string>("path"), in.optional<std::string>("itemID"),
                             in.required<std::string>("message"));
}

bool hasErrors(const std::vector<ValidationProblem>& problems) {
    return std::any_of(problems.begin(), problems.end(), [](const ValidationProblem& problem) {
        return problem.severity == ValidationProblem::Severity::error;
    });
}

} // namespace vorn

std::size_t std::hash<vorn::ValidationProblem>::operator()(
    const vorn::ValidationProblem& problem) const noexcept {
    std::size_t seed = 0;
    vorn::hashCombine(seed, std::hash<int>{}(static_cast<int>(problem.severity)));
    vorn::hashCombine(seed, std::hash<int>{}(static_cast<int>(problem.code)));
    // An absent identifier hashes apart from every present one, the empty text included.
    vorn::hashCombine(seed,
                      problem.itemID ? std::hash<std::string>{}(*problem.itemID) : 0x5bd1e995U);
    vorn::hashCombine(seed, problem.itemID ? 1 : 0);
    vorn::hashCombine(seed, std::hash<std::string>{}(problem.path));
    vorn::hashCombine(seed, std::hash<std::string>{}(problem.message));
    return seed;
}
