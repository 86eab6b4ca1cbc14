#include "VornAutomation/BeautifyMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "VornCore/VornError.hpp"
#include "VornDocument/Canvas/BeautifySpec.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vorn {
namespace {

constexpr const char* uuid = "0F8E2D5C-7A1B-4C3D-9E8F-112233445566";

BeautifyParams with(const std::function<void(BeautifyParams&)>& change) {
    BeautifyParams params{.sources = {CombineSource{.captureID = "capture-1"}}};
    change(params);
    return params;
}

JSONValue json(const char* text) { return WireCoding::decode<JSONValue>(text); }

TEST(CombineSourceTest, SortsATextByItsForm) {
    struct Case {
        const char* text;
        CombineSource source;
    };
    const Case cases[] = {
        {" /tmp/a.png\t", {.path = "/tmp/a.png"}},
        {"~/Desktop/a.png", {.path = "~/Desktop/a.png"}},
        {"shot.png", {.captureID = "shot.png"}},
        {"0f8e2d5c-7a1b-4c3d-9e8f-112233445566",
         {.itemID = "0f8e2d5c-7a1b-4c3d-9e8f-112233445566"}},
        {"0F8E2D5C-7A1B-4C3D-9E8F-11223344556",
         {.captureID = "0F8E2D5C-7A1B-4C3D-9E8F-11223344556"}},
        {"  ", {.captureID = ""}},
        {"capture-1\n", {.captureID = "capture-1\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto source = CombineSource::fromText(c.text);
        EXPECT_EQ(source, c.source);
        const auto written = parseJSONText(WireCoding::encode(source));
        EXPECT_EQ(written.size(), 1u);
        EXPECT_EQ(WireCoding::decode<CombineSource>(WireCoding::encodeJSON(written)), source);
        EXPECT_EQ(WireCoding::decode<CombineSource>(WireCoding::encodeJSON(c.text)), source);
    }
    EXPECT_EQ(CombineSource::fromText(uuid).compareSource(), CompareSource{.itemID = uuid});
    EXPECT_EQ(WireCoding::decode<CombineSource>(R"({"path":" rel ","capture":{}})"),
              CombineSource{.path = " rel "});
    for (const char* bad : {"3", "true", "[]", "null", R"({"path":1})"}) {
        SCOPED_TRACE(bad);
        test::expectVornError(
            [&] {
                WireCoding::decode<BeautifyParams>(std::string(R"({"sources":[)") + bad + "]}");
            },
            VornError::Code::invalidArgument);
    }
}

TEST(CombineSourceTest, ValidateNamesTheSourceByItsPosition) {
    struct Case {
        const char* json;
        std::size_t index;
        const char* message; // nullptr: valid
    };
    const Case cases[] = {
        {R"({})", 0, "sources[0] needs captureID, path or itemID"},
        {R"({"capture":{"target":"display"}})", 4, "sources[4] needs captureID, path or itemID"},
        {R"({"captureID":"a","path":"/a.png"})", 2,
         "sources[2] takes exactly one of captureID, path, itemID or capture"},
        {R"({"itemID":"abc"})", 1, "sources[1].itemID is not a Library item id"},
        {R"({"path":"relative/a.png"})", 7, "source.path must be an absolute path"},
        {R"("~/Desktop/a.png")", 0, "source.path must be an absolute path"},
        {R"("shot.png")", 0,
         "captureID must be an id from an earlier result (letters, digits, '-' and '_')"},
        {R"("")", 0,
         "captureID must be an id from an earlier result (letters, digits, '-' and '_')"},
        {R"(" 0f8e2d5c-7a1b-4c3d-9e8f-112233445566 ")", 0, nullptr},
        {R"({"itemID":"\t0F8E2D5C-7A1B-4C3D-9E8F-112233445566 "})", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto source = WireCoding::decode<CombineSource>(c.json);
        if (c.message == nullptr)
            EXPECT_NO_THROW(source.validate(c.index));
        else
            test::expectVornError([&] { source.validate(c.index); },
                                  VornError::invalidArgument(c.message));
    }
}

TEST(BeautifyMessagesTest, ValidateReportsTheFirstFaultInOrder) {
    const std::vector<CombineSource> many(25, CombineSource{});
    struct Case {
        BeautifyParams params;
        const char* message; // nullptr: valid
    };
    const Case cases[] = {
        {with([](auto&) {}), nullptr},
        {BeautifyParams{}, "beautify needs at least one source"},
        {BeautifyParams{.sources = many}, "beautify takes at most 24 sources"},
        {BeautifyParams{.sources = std::vector<CombineSource>(24, {.captureID = "a"})}, nullptr},
        {with([](auto& p) {
             p.sources.push_back({.captureID = "b"});
             p.sources.push_back({.path = "/a.png", .itemID = uuid});
             p.beautify = false;
         }),
         "sources[2] takes exactly one of captureID, path, itemID or capture"},
        {with([](auto& p) {
             p.beautify = false;
             p.look = "Clean";
         }),
         "beautify false does nothing; leave it out for the default look"},
        {with([](auto& p) { p.beautify = JSONValue(3); }), nullptr},
        {with([](auto& p) { p.look = "  "; }),
         "look is the name of a saved look (beautify_looks_list lists them)"},
        {with([](auto& p) { p.look = "\n"; }), nullptr},
        {with([](auto& p) { p.watermark = JSONValue("brand"); }),
         "watermark is false (leave out the look's), true (the brand watermark) or an object such "
         "as {\"text\": \"\u00a9 {year} Acme\"}"},
        {with([](auto& p) { p.watermark = false; }), nullptr},
        {with([](auto& p) { p.watermark = json(R"({"text":"Acme"})"); }), nullptr},
        {with([](auto& p) { p.removeBackground = JSONValue("Auto"); }),
         "remove_background is true (or \"auto\"), \"subject\", \"color\" or false (leave out the "
         "look's)"},
        {with([](auto& p) { p.removeBackground = JSONValue("auto"); }), nullptr},
        {with([](auto& p) { p.removeBackground = false; }), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message == nullptr ? "valid" : c.message);
        if (c.message == nullptr)
            EXPECT_NO_THROW(c.params.validate());
        else
            test::expectVornError([&] { c.params.validate(); },
                                  VornError::invalidArgument(c.message));
    }
}

TEST(BeautifyMessagesTest, BuildsTheSpecValueFromTheParams) {
    struct Case {
        std::function<void(BeautifyParams&)> change;
        const char* spec;
    };
    const Case cases[] = {
        {[](auto&) {}, "{}"},
        {[](auto& p) { p.beautify = true; }, "{}"},
        {[](auto& p) { p.beautify = JSONValue(3); }, "{}"},
        {[](auto& p) { p.beautify = JSONValue("MATCH"); }, R"({"match":true})"},
        {[](auto& p) { p.beautify = JSONValue("Match "); }, R"({"background":"Match "})"},
        {[](auto& p) {
             p.beautify = json(R"({"look":"Mine","size":"square","subject":"color"})");
             p.look = "Theirs";
             p.size = "16:9";
         },
         R"({"look":"Mine","size":"16:9","subject":"color"})"},
        {[](auto& p) {
             p.look = "Clean";
             p.watermark = json(R"({"text":"Acme"})");
             p.removeBackground = false;
         },
         R"({"look":"Clean","subject":false,"watermark":{"text":"Acme"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(with(c.change).specValue(), json(c.spec));
    }
    const auto spec = with([](auto& p) {
                          p.beautify = JSONValue("#336699");
                          p.removeBackground = JSONValue("subject");
                      }).specValue();
    EXPECT_NO_THROW(decodeJSON<BeautifySpec>(spec.toJSON()));
}

TEST(BeautifyMessagesTest, ResultsAndTheLooksList) {
    BeautifyResult result;
    EXPECT_EQ(auditOutputPath(result), std::nullopt);
    result.files = {
        {.path = "/tmp/a.png", .outputSize = {800, 600}, .scaleApplied = 2},
        {.path = "/tmp/b.png", .outputSize = {800, 600}, .scaleApplied = 2, .source = 1}};
    EXPECT_EQ(auditOutputPath(result), "/tmp/a.png");
    EXPECT_EQ(parseJSONText(WireCoding::encode(result.files[0]))["warnings"],
              nlohmann::ordered_json::array());
    for (const char* params : {"{}", "null", R"({"anything":[1]})"}) {
        SCOPED_TRACE(params);
        const RPCNotification request("beautify_looks_list", WireCoding::decode<JSONValue>(params));
        EXPECT_EQ(request.decodeParams<BeautifyLooksListParams>(), BeautifyLooksListParams{});
    }
    EXPECT_EQ(RPCNotification("beautify_looks_list").decodeParams<BeautifyLooksListParams>(),
              BeautifyLooksListParams{});
}

} // namespace
} // namespace vorn
