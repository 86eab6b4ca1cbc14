#include "VornDocument/Canvas/CanvasSubject.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace vorn {

namespace {} // namespace

const std::vector<std::string>& CanvasSubject::fieldNames() {
    static const std::vector<std::string> names{"mask",      "method", "instances", "found",
                                                "tolerance", "color",  "edge"};
    return names;
}

CanvasSubject::CanvasSubject(Method method_) : CanvasSubject(method_, Details{}) {}

CanvasSubject::CanvasSubject(Method method_, Details details)
    : mask(std::move(details.mask)), method(method_), instances(std::move(details.instances)),
      found(details.found), tolerance(details.tolerance), color(details.color),
      edge(details.edge.value_or(defaultEdge(method_))) {}

nlohmann::ordered_json CanvasSubject::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "mask", mask);
    out["method"] = rawValue(method);
    putIfPresent(out, "instances", instances);
    putIfPresent(out, "found", found);
    if (tolerance) out["tolerance"] = encodeFiniteNumber(*tolerance, "subject tolerance");
    putIfPresent(out, "color", color);
    out["edge"] = rawValue(edge);
    return out;
}

CanvasSubject CanvasSubject::fromJSON(const JSONReader& in) {
    static const FieldNames allowed(fieldNames().begin(), fieldNames().end());
    rejectUnknownKeys(in, allowed, "subject");
    const Method method = in.requiredEnum("method", subjectMethodRawValues);
    Details details;
    details.mask = in.optional<std::string>("mask");
    if (method != Method::transparent && !details.mask)
        in.fail("mask", fmt::format("a {} subject needs its mask asset (\"assets/...\")",
                                    rawValue(method)));
    details.tolerance = in.optional<double>("tolerance");
    if (details.tolerance && !(std::isfinite(*details.tolerance) && *details.tolerance >= 0 &&
                               *details.tolerance <= maximumTolerance))
        in.fail("tolerance",
                "subject tolerance is 0 to 0.5; got " + shortestDecimal(*details.tolerance));
    details.instances = in.optional<std::vector<int>>("instances");
    details.found = in.optional<int>("found");
    details.color = in.optional<RGBAColor>("color");
    details.edge = in.optionalEnum("edge", subjectEdgeRawValues);
    return CanvasSubject(method, std::move(details));
}

} // namespace vorn

std::size_t
std::hash<vorn::CanvasSubject>::operator()(const vorn::CanvasSubject& subject) const noexcept {
    std::size_t instances = 0;
    if (subject.instances)
        for (const int instance : *subject.instances)
            vorn::hashCombine(instances, std::hash<int>{}(instance));
    return vorn::hashValues(
        subject.mask, static_cast<int>(subject.method), subject.instances.has_value(), instances,
        subject.found, subject.tolerance ? vorn::hashDouble(*subject.tolerance) : 0,
        subject.tolerance.has_value(), subject.color, static_cast<int>(subject.edge));
}
