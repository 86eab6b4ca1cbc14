#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "VornCore/Capture/CaptureMetadata.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::LibraryStoreFixture;

class CaptureLibraryWebSourcesTest : public LibraryStoreFixture {
protected:
    std::string capture(std::string url, std::string finalURL, std::int64_t second) {
        auto import = screenshot();
        import.createdAt = Date(std::chrono::seconds(1'772'700'000 + second));
        WebSourceInfo web;
        web.url = std::move(url);
        web.finalURL = std::move(finalURL);
        web.title = "Page";
        web.device = "desktop";
        web.colorScheme = "dark";
        import.metadata = CaptureMetadata::webPage(web, PixelSize{800, 600}, Date{});
        return wait(library->add(import)).id;
    }
};

TEST_F(CaptureLibraryWebSourcesTest, ReadsTheSourceBackAndFindsCapturesBySite) {
    auto& opened = open();
    const auto first = capture("https://example.org/a", "https://www.example.org/b", 0);
    const auto second = capture("https://Example.org/c", "", 5);
    const auto other = capture("https://other.net", "https://other.net/", 9);
    const auto plain = wait(opened.add(screenshot())).id;
    EXPECT_EQ(wait(opened.webSource(test::lower(first))),
              (LibraryWebSource{.url = "https://example.org/a",
                                .finalURL = "https://www.example.org/b",
                                .host = "example.org",
                                .title = "Page",
                                .device = "desktop",
                                .colorScheme = "dark",
                                .capturedAt = Date(std::chrono::seconds(1'772'700'000))}));
    EXPECT_EQ(wait(opened.webSource(second))->host, "Example.org");
    EXPECT_EQ(wait(opened.webSource(plain)), std::nullopt);
    EXPECT_EQ(wait(opened.webSource("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE")), std::nullopt);
    for (const auto* host : {"example.org", "www.example.org", "WWW.Example.ORG"}) {
        SCOPED_TRACE(host);
        EXPECT_EQ(wait(opened.webCaptureIDs(host)), (std::vector<std::string>{second, first}));
    }
    EXPECT_EQ(wait(opened.webCaptureIDs("other.net")), (std::vector<std::string>{other}));
    wait(opened.deleteItems({first}));
    EXPECT_EQ(*fetch<std::int64_t>("SELECT count(*) FROM web_source"), 2);
}

} // namespace
} // namespace vorn
