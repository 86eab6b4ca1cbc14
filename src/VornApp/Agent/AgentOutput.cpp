#include "VornApp/Agent/AgentOutput.hpp"

#include "VornAutomation/WireEnum.hpp"

#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <functional>

namespace vorn {
namespace {

namespace fs = std::filesystem;

constexpr RawValueTable<AgentOutput::Kind, 5> kindRawValues{{
    {AgentOutput::Kind::capture, "capture"},
    {AgentOutput::Kind::scrolling, "scrolling"},
    {AgentOutput::Kind::redact, "redact"},
    {AgentOutput::Kind::annotate, "annotate"},
    {AgentOutput::Kind::libraryRendition, "libraryRendition"},
}};

// The records file's one date form.
const JSONCodingOptions fileOptions{.dates = DateCoding::secondsSinceReferenceDate};

std::string requiredUUID(const JSONReader& in, std::string_view key) {
    const auto text = in.required<std::string>(key);
    auto uuid = canonicalUUID(text);
    if (!uuid) in.fail(key, "is not a UUID");
    return *uuid;
}

std::optional<std::string> optionalUUID(const JSONReader& in, std::string_view key) {
    if (!in.contains(key)) return std::nullopt;
    return requiredUUID(in, key);
}

nlohmann::ordered_json lineageJSON(const AgentOutput::Lineage& lineage) {
    const auto empty = nlohmann::ordered_json::object();
    if (const auto* item = std::get_if<AgentOutput::LibraryItem>(&lineage))
        return {{"libraryItem", {{"_0", item->itemID}}}};
    if (std::holds_alternative<AgentOutput::File>(lineage)) return {{"file", empty}};
    return {{"screen", empty}};
}

AgentOutput::Lineage decodeLineage(const JSONReader& in) {
    const auto members = in.members();
    if (members.size() != 1) in.failHere("must have exactly one key");
    const auto& [name, value] = members.front();
    if (!value.json().is_object()) value.failType("an object");
    if (name == "screen") return AgentOutput::Screen{};
    if (name == "file") return AgentOutput::File{};
    if (name == "libraryItem") return AgentOutput::LibraryItem{requiredUUID(value, "_0")};
    in.failHere("has an unknown case \"" + name + "\"");
}

std::vector<double> numbers(const JSONReader& in, std::size_t count) {
    const auto elements = in.elements();
    if (elements.size() != count) in.failHere("must hold " + std::to_string(count) + " numbers");
    std::vector<double> out;
    for (const auto& element : elements) out.push_back(element.as<double>());
    return out;
}

nlohmann::ordered_json recipeJSON(const AgentOutput::RedactionRecipe& recipe) {
    nlohmann::ordered_json rects = nlohmann::ordered_json::array();
    for (const auto& rect : recipe.rects)
        rects.push_back({encodeFiniteNumber(rect.x, "rects"), encodeFiniteNumber(rect.y, "rects"),
                         encodeFiniteNumber(rect.width, "rects"),
                         encodeFiniteNumber(rect.height, "rects")});
    nlohmann::ordered_json out = {
        {"pixelSize", {recipe.pixelSize.width, recipe.pixelSize.height}},
        {"rects", std::move(rects)},
        {"style", std::string(rawValueIn(WireEnumTraits<RedactionStyle>::rawValues, recipe.style))},
    };
    putIfPresent(out, "detectorKinds", recipe.detectorKinds);
    putIfPresent(out, "neverRedact", recipe.neverRedact);
    return out;
}

AgentOutput::RedactionRecipe decodeRecipe(const JSONReader& in) {
    const auto size = in.member("pixelSize").elements();
    if (size.size() != 2) in.fail("pixelSize", "must hold width and height");
    AgentOutput::RedactionRecipe recipe{
        .pixelSize = {size[0].as<std::int64_t>(), size[1].as<std::int64_t>()},
        .style = in.requiredEnum("style", WireEnumTraits<RedactionStyle>::rawValues),
        .detectorKinds = in.optional<std::vector<SensitiveKind>>("detectorKinds"),
        .neverRedact = in.optional<std::vector<std::string>>("neverRedact")};
    for (const auto& rect : in.member("rects").elements()) {
        const auto n = numbers(rect, 4);
        recipe.rects.push_back({n[0], n[1], n[2], n[3]});
    }
    return recipe;
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

std::string_view rawValue(AgentOutput::Kind kind) { return rawValueIn(kindRawValues, kind); }

std::optional<std::string> canonicalUUID(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? out[i] != '-' : !isHex(out[i])) return std::nullopt;
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
    }
    return out;
}

nlohmann::ordered_json AgentOutput::toJSON() const {
    nlohmann::ordered_json out = {{"id", id},
                                  {"clientKey", clientKey},
                                  {"kind", std::string(rawValue(kind))},
                                  {"lineage", lineageJSON(lineage)}};
    if (metadata) out["metadata"] = metadata->toJSON(fileOptions);
    out["redacted"] = redacted;
    out["createdAt"] = encodeDate(createdAt, fileOptions);
    putIfPresent(out, "promotedItemID", promotedItemID);
    putIfPresent(out, "digest", digest);
    putIfPresent(out, "sourceID", sourceID);
    if (redaction) out["redaction"] = recipeJSON(*redaction);
    putIfPresent(out, "sourceRevision", sourceRevision);
    return out;
}

AgentOutput AgentOutput::fromJSON(const JSONReader& in) {
    return {.id = in.required<std::string>("id"),
            .clientKey = in.required<std::string>("clientKey"),
            .kind = in.requiredEnum("kind", kindRawValues),
            .lineage = decodeLineage(in.member("lineage")),
            .metadata = in.optional<CaptureMetadata>("metadata"),
            .redacted = in.required<bool>("redacted"),
            .createdAt = in.required<Date>("createdAt"),
            .promotedItemID = optionalUUID(in, "promotedItemID"),
            .digest = in.optional<std::string>("digest"),
            .sourceID = in.optional<std::string>("sourceID"),
            .redaction = in.contains("redaction")
                             ? std::optional(decodeRecipe(in.member("redaction")))
                             : std::nullopt,
            .sourceRevision = in.optional<std::int64_t>("sourceRevision")};
}

namespace AgentOutputRecordsFile {

void write(const fs::path& file, std::vector<AgentOutput> records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; });
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& record : records) list.push_back(record.toJSON());
    const nlohmann::ordered_json envelope = {{"version", 1}, {"records", std::move(list)}};
    // No flush to disk: losing the last records to a power cut costs only later promotions.
    AtomicFileWriter::write(envelope.dump(), file,
                            {.permissions = 0600,
                             .overwrite = true,
                             .createParentDirectories = true,
                             .directoryPermissions = 0700,
                             .sync = false});
}

ReadResult read(const fs::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0) return {.outcome = ReadOutcome::missing};
    // A link is not a regular file: removing the entry removes the link, never its target.
    if (!S_ISREG(status.st_mode) || status.st_uid != ::getuid() || (status.st_mode & 022) != 0 ||
        static_cast<std::uintmax_t>(status.st_size) > maximumBytes) {
        ::unlink(file.c_str());
        return {.outcome = ReadOutcome::notPrivate};
    }
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return {.outcome = ReadOutcome::unreadable};
    std::string text;
    char buffer[65'536];
    bool failed = false;
    while (text.size() <= maximumBytes) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            failed = true;
            break;
        }
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    if (failed || text.size() > maximumBytes) return {.outcome = ReadOutcome::unreadable};

    try {
        const auto json = parseJSONText(text);
        const JSONReader envelope(json, fileOptions);
        if (envelope.required<std::int64_t>("version") != 1) envelope.fail("version", "must be 1");
        ReadResult result{.outcome = ReadOutcome::read};
        for (const auto& record : envelope.member("records").elements())
            result.records.push_back(record.as<AgentOutput>());
        return result;
    } catch (const std::exception&) {
        ::unlink(file.c_str());
        return {.outcome = ReadOutcome::undecodable};
    }
}

} // namespace AgentOutputRecordsFile

} // namespace vorn

std::size_t
std::hash<vorn::AgentOutput>::operator()(const vorn::AgentOutput& output) const noexcept {
    // Equal records agree on these, which is all a hash needs.
    std::size_t seed = std::hash<std::string>{}(output.id);
    seed ^= std::hash<std::string>{}(output.clientKey) + 0x9e3779b97f4a7c15ULL + (seed << 6);
    seed ^= std::hash<std::int64_t>{}(output.createdAt.time_since_epoch().count()) +
            0x9e3779b97f4a7c15ULL + (seed << 6);
    return seed;
}
