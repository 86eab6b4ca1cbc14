#include "VornAutomation/WatermarkPaths.hpp"

#include <algorithm>

namespace vorn::WatermarkPaths {

namespace {

const JSONValue::Object* watermarkAt(const JSONValue& value, std::string_view outer,
                                     std::string_view inner) {
    const auto* container = value[outer];
    if (container == nullptr || !container->objectValue()) return nullptr;
    const auto* watermark = (*container)[inner];
    return watermark ? watermark->objectValue() : nullptr;
}

} // namespace

std::vector<std::string> paths(const JSONValue& value) {
    std::vector<std::string> found;
    if (!value.objectValue()) return found;
    for (const auto& [outer, inner] : containers) {
        const auto* watermark = watermarkAt(value, outer, inner);
        if (watermark == nullptr) continue;
        for (const auto field : fields) {
            const auto member = watermark->find(field);
            if (member == watermark->end()) continue;
            const auto* text = member->second.stringValue();
            if (text == nullptr || !(text->starts_with('/') || text->starts_with("~/"))) continue;
            if (std::ranges::find(found, *text) == found.end()) found.push_back(*text);
        }
    }
    return found;
}

JSONValue replacing(const std::map<std::string, std::string, std::less<>>& replacements,
                    const JSONValue& value) {
    const auto* top = value.objectValue();
    if (replacements.empty() || top == nullptr) return value;
    auto result = *top;
    for (const auto& [outer, inner] : containers) {
        if (watermarkAt(JSONValue(result), outer, inner) == nullptr) continue;
        auto container = *result.at(std::string(outer)).objectValue();
        auto watermark = *container.at(std::string(inner)).objectValue();
        for (const auto field : fields) {
            const auto member = watermark.find(field);
            if (member == watermark.end()) continue;
            const auto* text = member->second.stringValue();
            if (text == nullptr) continue;
            if (const auto mapped = replacements.find(*text); mapped != replacements.end())
                member->second = mapped->second;
        }
        container[std::string(inner)] = JSONValue(std::move(watermark));
        result[std::string(outer)] = JSONValue(std::move(container));
    }
    return JSONValue(std::move(result));
}

} // namespace vorn::WatermarkPaths
