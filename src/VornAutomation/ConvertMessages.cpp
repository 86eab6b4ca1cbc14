#include "VornAutomation/ConvertMessages.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <filesystem>
#include <system_error>

namespace vorn {

namespace {

[[noreturn]] void refuse(StringKey key, std::initializer_list<StringCatalogue::Value> values = {}) {
    throw VornError::invalidArgument(StringCatalogue::text(key, values));
}

// The text after the last "." of the last path component, as written; empty without one.
std::string_view extensionOf(std::string_view path) {
    const auto name = path.substr(path.find_last_of('/') + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

bool isExistingFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

void ConvertParams::validate() const {
    if (sources.empty()) refuse(strings::convertNeedsSource);
    if (sources.size() > maxSources)
        refuse(strings::convertTooManySources, {{"count", std::to_string(maxSources)}});
    for (std::size_t i = 0; i < sources.size(); ++i) sources[i].validate(i);
    if (scale && *scale != "actual" && *scale != "1x") refuse(strings::convertScaleInvalid);
    if (combines() && format != ConversionFormat::pdf) refuse(strings::convertCombineNeedsPDF);
    request().validate();
    if (!saveTo) return;
    if (sources.size() != 1 && !combines()) refuse(strings::convertOutputPathOneFile);
    const auto extension = extensionOf(saveTo->path);
    if (extension.empty() || conversionFormatFromName(extension) == format ||
        isExistingFolder(saveTo->path))
        return;
    refuse(strings::convertOutputPathExtension, {{"extension", extension},
                                                 {"format", rawValue(format)},
                                                 {"fileExtension", fileExtension(format)}});
}

ConversionRequest ConvertParams::request() const {
    auto size = ConversionSize::actual();
    if (maxWidth)
        size = ConversionSize::fittingWidth(*maxWidth);
    else if (scale == "1x")
        size = ConversionSize::pointSize();
    return {.format = format,
            .size = size,
            .maxBytes = maxBytes,
            .quality = quality,
            .searchable = searchable == true};
}

nlohmann::ordered_json ConvertParams::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "saveTo", saveTo);
    out["sources"] = jsonFrom(sources);
    out["format"] = std::string(rawValue(format));
    putIfPresent(out, "scale", scale);
    putIfPresent(out, "maxWidth", maxWidth);
    putIfPresent(out, "maxBytes", maxBytes);
    putIfPresent(out, "quality", quality);
    putIfPresent(out, "searchable", searchable);
    putIfPresent(out, "combine", combine);
    return out;
}

ConvertParams ConvertParams::fromJSON(const JSONReader& in) {
    return {.saveTo = in.optional<SaveCopyRequest>("saveTo"),
            .sources = in.required<std::vector<CombineSource>>("sources"),
            .format = in.requiredEnum("format", conversionFormatRawValues),
            .scale = in.optional<std::string>("scale"),
            .maxWidth = in.optional<std::int64_t>("maxWidth"),
            .maxBytes = in.optional<std::int64_t>("maxBytes"),
            .quality = in.optional<double>("quality"),
            .searchable = in.optional<bool>("searchable"),
            .combine = in.optional<bool>("combine")};
}

ConvertedFile ConvertedFile::making(ConvertedFile file) {
    file.mimeType = std::string(vorn::mimeType(file.format));
    return file;
}

nlohmann::ordered_json ConvertedFile::toJSON() const {
    nlohmann::ordered_json out = {{"path", path},
                                  {"format", std::string(rawValue(format))},
                                  {"mimeType", mimeType},
                                  {"byteCount", byteCount}};
    putIfPresent(out, "pixelSize", pixelSize);
    out["pageCount"] = pageCount;
    putIfPresent(out, "quality", quality);
    putIfPresent(out, "searchable", searchable);
    putIfPresent(out, "overBudget", overBudget);
    out["warnings"] = jsonFrom(warnings);
    out["sources"] = jsonFrom(sources);
    return out;
}

ConvertedFile ConvertedFile::fromJSON(const JSONReader& in) {
    return {.path = in.required<std::string>("path"),
            .format = in.requiredEnum("format", conversionFormatRawValues),
            .mimeType = in.required<std::string>("mimeType"),
            .byteCount = in.required<std::int64_t>("byteCount"),
            .pixelSize = in.optional<PixelSize>("pixelSize"),
            .pageCount = in.required<std::int64_t>("pageCount"),
            .quality = in.optional<double>("quality"),
            .searchable = in.optional<bool>("searchable"),
            .overBudget = in.optional<bool>("overBudget"),
            .warnings = in.required<std::vector<std::string>>("warnings"),
            .sources = in.required<std::vector<std::int64_t>>("sources")};
}

std::optional<std::string> ConvertResult::auditOutputPath() const {
    if (files.empty()) return std::nullopt;
    return files.front().path;
}

std::optional<std::string> ConvertResult::saveCopySourcePath() const {
    if (files.size() != 1) return std::nullopt;
    return files.front().path;
}

std::optional<std::string> ConvertResult::saveCopySkippedReason() const {
    if (files.size() == 1) return std::nullopt;
    return StringCatalogue::text(strings::convertSavesOneFile,
                                 {{"count", std::to_string(files.size())}});
}

nlohmann::ordered_json ConvertResult::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "savedTo", savedTo);
    out["files"] = jsonFrom(files);
    return out;
}

ConvertResult ConvertResult::fromJSON(const JSONReader& in) {
    return {.savedTo = in.optional<SavedCopy>("savedTo"),
            .files = in.required<std::vector<ConvertedFile>>("files")};
}

} // namespace vorn
