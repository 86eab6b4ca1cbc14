#include "VornAutomation/RemoveBackgroundMessages.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

template <std::size_t N>
bool isOneOf(const std::array<std::string_view, N>& words, std::string_view text) {
    return std::ranges::find(words, text) != words.end();
}

} // namespace

void RemoveBackgroundParams::validate() const {
    source.compareSource().validate("source");
    if (method && !isOneOf(methods, *method))
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::removeBackgroundMethodInvalid, {{"value", *method}}));
    if (edge && !isOneOf(edges, *edge))
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::removeBackgroundEdgeInvalid, {{"value", *edge}}));
    // Written so that NaN fails too; -0 passes as 0.
    if (tolerance && !(*tolerance >= 0 && *tolerance <= maximumTolerance))
        throw VornError::invalidArgument(StringCatalogue::text(
            strings::removeBackgroundToleranceRange, {{"limit", shortestDecimal(maximumTolerance)},
                                                      {"value", shortestDecimal(*tolerance)}}));
}

nlohmann::ordered_json RemoveBackgroundParams::toJSON() const {
    nlohmann::ordered_json out = {{"source", source.toJSON()}};
    putIfPresent(out, "method", method);
    putIfPresent(out, "edge", edge);
    putIfPresent(out, "tolerance", tolerance);
    putIfPresent(out, "trim", trim);
    return out;
}

RemoveBackgroundParams RemoveBackgroundParams::fromJSON(const JSONReader& in) {
    return {.source = in.required<CombineSource>("source"),
            .method = in.optional<std::string>("method"),
            .edge = in.optional<std::string>("edge"),
            .tolerance = in.optional<double>("tolerance"),
            .trim = in.optional<bool>("trim")};
}

nlohmann::ordered_json RemoveBackgroundResult::toJSON() const {
    return {{"path", path},
            {"methodUsed", methodUsed},
            {"objects", objects},
            {"coverage", coverage},
            {"bounds", jsonFrom(bounds)},
            {"note", note},
            {"warnings", jsonFrom(warnings)},
            {"outputSize", jsonFrom(outputSize)}};
}

RemoveBackgroundResult RemoveBackgroundResult::fromJSON(const JSONReader& in) {
    return {.path = in.required<std::string>("path"),
            .methodUsed = in.required<std::string>("methodUsed"),
            .objects = in.required<std::int64_t>("objects"),
            .coverage = in.required<double>("coverage"),
            .bounds = in.required<PixelRect>("bounds"),
            .note = in.required<std::string>("note"),
            .warnings = in.required<std::vector<std::string>>("warnings"),
            .outputSize = in.required<PixelSize>("outputSize")};
}

} // namespace vorn
