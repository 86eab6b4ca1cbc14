#include "VornAutomation/WatermarkPaths.hpp"
#include "VornAutomation/WireCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

JSONValue json(const char* text) { return WireCoding::decode<JSONValue>(text); }

TEST(WatermarkPathsTest, FindsTheLogoFilesInContainerOrder) {
    struct Case {
        const char* value;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {R"({"canvas":{"watermark":{"image":"/c.png"}},"beautify":{"watermark":{"image":"~/b.png","imageDark":"~/b.png"}}})",
         {"~/b.png", "/c.png"}},
        {R"({"beautify":{"watermark":{"image":"logo.png","imageDark":"/dark.png"}}})",
         {"/dark.png"}},
        {R"({"background":{"watermark":{"image":3,"imageDark":{"path":"/x"}}}})", {}},
        {R"({"beautify":{"watermark":true},"background":"/a.png"})", {}},
        {R"({"beautify":"/a.png"})", {}},
        {R"(["/a.png"])", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(WatermarkPaths::paths(json(c.value)), c.paths);
    }
}

TEST(WatermarkPathsTest, ReplacesOnlyTheMappedMembers) {
    const auto value = json(
        R"({"items":[],"beautify":{"padding":4,"watermark":{"image":"~/b.png","imageDark":"rel.png","text":"~/b.png"}},"canvas":{"watermark":{"image":"/c.png","imageDark":7}}})");
    const auto replaced = WatermarkPaths::replacing(
        {{"~/b.png", "/stage/1.png"}, {"rel.png", "/stage/2.png"}}, value);
    EXPECT_EQ(
        replaced,
        json(
            R"({"items":[],"beautify":{"padding":4,"watermark":{"image":"/stage/1.png","imageDark":"/stage/2.png","text":"~/b.png"}},"canvas":{"watermark":{"image":"/c.png","imageDark":7}}})"));
    EXPECT_EQ(WatermarkPaths::replacing({}, value), value);
    EXPECT_EQ(WatermarkPaths::replacing({{"/a", "/b"}}, json(R"("/a")")), json(R"("/a")"));
    EXPECT_EQ(
        WatermarkPaths::replacing({{"/d.png", "/s.png"}},
                                  json(R"({"background":{"watermark":{"imageDark":"/d.png"}}})")),
        json(R"({"background":{"watermark":{"imageDark":"/s.png"}}})"));
}

} // namespace
} // namespace vorn
