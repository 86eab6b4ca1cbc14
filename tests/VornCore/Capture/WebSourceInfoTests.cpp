#include "VornCore/Capture/WebSourceInfo.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

WebSourceInfo fullInfo() {
    return {.url = "https://example.com",
            .finalURL = "https://www.example.com/start?x=1",
            .title = "Example Domain",
            .httpStatus = 200,
            .device = "desktop",
            .viewportWidth = 1280,
            .viewportHeight = 800,
            .scale = 2,
            .colorScheme = "dark",
            .fullPage = true,
            .selector = "#main",
            .pageHeight = 4321.5,
            .truncated = true,
            .hidden = {.cookieBanners = 1, .chatWidgets = 2, .adsBlocked = 0},
            .signedIn = false,
            .warnings = {"slow_load", "fonts_missing"}};
}

WebSourceInfo minimalInfo() {
    auto info = fullInfo();
    info.title.reset();
    info.httpStatus.reset();
    info.selector.reset();
    info.pageHeight.reset();
    info.warnings.clear();
    return info;
}

TEST(WebSourceInfoTest, HostComesFromTheFinalAddressElseTheRequestedOne) {
    struct Case {
        const char* url;
        const char* finalURL;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        {"https://a.org", "https://www.example.com:8443/p", "example.com"},
        {"https://a.org", "https://user:pw@Docs.Example.COM/p", "Docs.Example.COM"},
        {"https://a.org", "https://WWW.example.com/", "WWW.example.com"},
        {"https://a.org", "https://www.www.example.com/", "www.example.com"},
        {"https://a.org", "http://caf%C3%A9.example/", "caf%C3%A9.example"},
        {"https://a.org", "http://[::1]:8080/", "::1"},
        {"https://a.org", "//cdn.example.net/x", "cdn.example.net"},
        {"https://www.a.org/x", "not an address", "a.org"},
        {"https://www.a.org/x", "https://bad host/", "a.org"},
        {"https://www.a.org/x", "https://host:80x/", "a.org"},
        {"https://www.a.org/x", "https://bad%zzhost/", "a.org"},
        {"https://www.a.org/x", "mailto:someone@example.com", "a.org"},
        {"https://www.a.org/x", "", "a.org"},
        {"https://a.org", "file:///tmp/page.html", std::nullopt},
        {"https://a.org", "https://www./", ""},
        {"not an address", "also not one", std::nullopt},
        {"example.com/path", "about:blank", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finalURL);
        auto info = minimalInfo();
        info.url = c.url;
        info.finalURL = c.finalURL;
        EXPECT_EQ(info.host(), c.host);
    }
}

TEST(WebSourceInfoTest, RoundTripsThroughJSONWithOptionalKeysOnlyWhenPresent) {
    const auto full = fullInfo();
    EXPECT_EQ(roundTrip(full), full);
    const auto json = full.toJSON();
    EXPECT_EQ(json.at("hidden"), nlohmann::ordered_json::parse(
                                     R"({"cookieBanners":1,"chatWidgets":2,"adsBlocked":0})"));
    EXPECT_EQ(json.size(), 16U);

    const auto minimal = minimalInfo();
    const auto minimalJSON = minimal.toJSON();
    for (const char* key : {"title", "httpStatus", "selector", "pageHeight"})
        EXPECT_FALSE(minimalJSON.contains(key)) << key;
    EXPECT_EQ(minimalJSON.at("warnings"), nlohmann::ordered_json::array());
    EXPECT_EQ(minimalJSON.at("signedIn"), false);
    EXPECT_EQ(roundTrip(minimal), minimal);
}

TEST(WebSourceInfoTest, NullOptionalKeysReadAsAbsent) {
    auto json = minimalInfo().toJSON();
    for (const char* key : {"title", "httpStatus", "selector", "pageHeight"}) json[key] = nullptr;
    EXPECT_EQ(decodeJSON<WebSourceInfo>(json), minimalInfo());
}

TEST(WebSourceInfoTest, RejectsBadInputNamingThePath) {
    struct Case {
        const char* key;
        nlohmann::ordered_json value; // null removes the key
        const char* message;
    };
    const Case cases[] = {
        {"url", nullptr, "$.url is missing"},
        {"finalURL", 3, "$.finalURL must be a string"},
        {"device", nullptr, "$.device is missing"},
        {"viewportWidth", 1280.5, "$.viewportWidth must be a whole number"},
        {"viewportHeight", "800", "$.viewportHeight must be a whole number"},
        {"scale", "2", "$.scale must be a number"},
        {"colorScheme", false, "$.colorScheme must be a string"},
        {"fullPage", 1, "$.fullPage must be a boolean"},
        {"truncated", nullptr, "$.truncated is missing"},
        {"signedIn", nullptr, "$.signedIn is missing"},
        {"warnings", nullptr, "$.warnings is missing"},
        {"warnings", nlohmann::ordered_json::array({"a", 2}), "$.warnings[1] must be a string"},
        {"hidden", nullptr, "$.hidden is missing"},
        {"hidden", nlohmann::ordered_json::parse(R"({"cookieBanners":0,"chatWidgets":0})"),
         "$.hidden.adsBlocked is missing"},
        {"hidden",
         nlohmann::ordered_json::parse(R"({"cookieBanners":-1.5,"chatWidgets":0,"adsBlocked":0})"),
         "$.hidden.cookieBanners must be a whole number"},
        {"title", 5, "$.title must be a string"},
        {"httpStatus", "200", "$.httpStatus must be a whole number"},
        {"pageHeight", true, "$.pageHeight must be a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto json = fullInfo().toJSON();
        if (c.value.is_null())
            json.erase(c.key);
        else
            json[c.key] = c.value;
        EXPECT_EQ(decodeFailure<WebSourceInfo>(json.dump()), c.message);
    }
    auto nullDevice = fullInfo().toJSON();
    nullDevice["device"] = nullptr;
    EXPECT_EQ(decodeFailure<WebSourceInfo>(nullDevice.dump()), "$.device must not be null");
}

TEST(WebSourceInfoTest, WritingRefusesNonFiniteNumbers) {
    auto info = fullInfo();
    info.scale = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(info.toJSON(), VornError);
    info = fullInfo();
    info.pageHeight = std::numeric_limits<double>::infinity();
    EXPECT_THROW(info.toJSON(), VornError);
}

TEST(WebSourceInfoTest, HiddenCountsAreEmptyOnlyWhenAllAreZero) {
    EXPECT_TRUE(WebHiddenCounts{}.isEmpty());
    EXPECT_FALSE((WebHiddenCounts{1, 0, 0}).isEmpty());
    EXPECT_FALSE((WebHiddenCounts{0, 1, 0}).isEmpty());
    EXPECT_FALSE((WebHiddenCounts{0, 0, 1}).isEmpty());
}

// The order of the warnings counts, and an empty title is not an absent one.
struct WebSourceInfoSamples {
    using Value = WebSourceInfo;
    static std::vector<WebSourceInfo> distinct() {
        auto reordered = fullInfo();
        std::swap(reordered.warnings[0], reordered.warnings[1]);
        auto otherHidden = fullInfo();
        otherHidden.hidden.adsBlocked = 1;
        auto noTitle = fullInfo();
        noTitle.title.reset();
        auto emptyTitle = fullInfo();
        emptyTitle.title = "";
        return {fullInfo(), reordered, otherHidden, noTitle, emptyTitle};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(WebSourceInfo, ValueSemanticsTest, WebSourceInfoSamples);

} // namespace
} // namespace vorn
