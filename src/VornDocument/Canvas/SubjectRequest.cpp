#include "VornDocument/Canvas/SubjectRequest.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace vorn {

namespace {

constexpr std::array<std::string_view, 6> offWords{"none", "off", "no", "false", "restore", "keep"};

std::optional<CanvasSubject::Edge> edgeNamed(const std::string& lowered) {
    for (const std::string_view word : {"soft", "feather", "feathered", "smooth"})
        if (lowered == word) return CanvasSubject::Edge::soft;
    for (const std::string_view word : {"sharp", "hard", "crisp"})
        if (lowered == word) return CanvasSubject::Edge::sharp;
    return std::nullopt;
}

SubjectRequest enabled(SubjectChoice method) {
    return SubjectRequest{.isEnabled = true, .method = method};
}

} // namespace

SubjectRequest SubjectRequest::off() { return SubjectRequest{.isEnabled = false}; }

const FieldNames& SubjectRequest::fieldNames() {
    static const FieldNames names{"edge", "method", "tolerance", "trim"};
    return names;
}

const std::map<std::string, std::string>& SubjectRequest::synonyms() {
    static const std::map<std::string, std::string> table{
        {"mode", "method"}, {"kind", "method"},         {"type", "method"},
        {"edges", "edge"},  {"threshold", "tolerance"}, {"fuzz", "tolerance"},
        {"crop", "trim"},   {"trimToSubject", "trim"},  {"trim_to_subject", "trim"},
    };
    return table;
}

nlohmann::ordered_json SubjectRequest::toJSON() const {
    if (!isEnabled) return false;
    if (!edge && !tolerance && trim) return rawValue(method);
    nlohmann::ordered_json out = {{"method", rawValue(method)}};
    if (edge) out["edge"] = rawValue(*edge);
    if (tolerance) out["tolerance"] = encodeFiniteNumber(*tolerance, "subject tolerance");
    if (!trim) out["trim"] = false;
    return out;
}

SubjectRequest SubjectRequest::fromJSON(const JSONReader& in) {
    const nlohmann::ordered_json& value = in.json();
    if (value.is_null()) return off();
    if (value.is_boolean()) return value.get<bool>() ? enabled(SubjectChoice::automatic) : off();
    if (value.is_string()) {
        const std::string& given = value.get_ref<const std::string&>();
        const std::string lowered = rootLowerCased(given);
        if (std::find(offWords.begin(), offWords.end(), lowered) != offWords.end()) return off();
        if (const auto method = subjectChoiceNamed(given)) return enabled(*method);
        in.failHere("subject is true, \"auto\", \"subject\", \"color\", false (restore the "
                    "background) or {\"method\": ..., \"edge\": \"soft\" | \"sharp\", "
                    "\"tolerance\": 0.03}; got \"" +
                    given + "\"");
    }

    rejectUnknownKeys(in, fieldNames(), "subject");
    SubjectRequest request;
    if (const auto given = in.optional<std::string>("method")) {
        const auto method = subjectChoiceNamed(*given);
        if (!method)
            in.fail("method", "subject method is auto, subject or color; got \"" + *given + "\"");
        request.method = *method;
    }
    if (const auto given = in.optional<std::string>("edge")) {
        request.edge = edgeNamed(rootLowerCased(*given));
        if (!request.edge) in.fail("edge", "subject edge is soft or sharp; got \"" + *given + "\"");
    }
    if (const auto given = in.optional<double>("tolerance")) {
        const double tolerance = in.isLenient() && *given > 1 ? *given / 100 : *given;
        if (!(std::isfinite(tolerance) && tolerance >= 0 &&
              tolerance <= CanvasSubject::maximumTolerance))
            in.fail("tolerance", "subject tolerance is 0 to 0.5; got " + shortestDecimal(*given));
        request.tolerance = tolerance;
    }
    request.trim = in.optional<bool>("trim").value_or(true);
    return request;
}

} // namespace vorn

std::size_t
std::hash<vorn::SubjectRequest>::operator()(const vorn::SubjectRequest& request) const noexcept {
    return vorn::hashValues(request.isEnabled, static_cast<int>(request.method),
                            request.edge ? static_cast<int>(*request.edge) : -1,
                            request.tolerance ? vorn::hashDouble(*request.tolerance) : 0,
                            request.tolerance.has_value(), request.trim);
}
