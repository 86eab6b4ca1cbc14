#include "VornLibrary/LibraryItem.hpp"

#include "Support/ValueSemantics.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace vorn {
namespace {

using namespace std::chrono_literals;

TEST(LibraryItemEnumsTest, RoundTripStoredStringsAndRefuseOthersInJSON) {
    const std::vector<std::string_view> kinds = {"screenshot", "recording", "gif", "document"};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(rawValue(allLibraryItemKinds[i]), kinds[i]);
        EXPECT_EQ(libraryItemKindFromRawValue(kinds[i]), allLibraryItemKinds[i]);
        EXPECT_EQ(JSONReader(JSONEncoding<LibraryItemKind>::toJSON(allLibraryItemKinds[i]))
                      .as<LibraryItemKind>(),
                  allLibraryItemKinds[i]);
    }
    const std::vector<std::string_view> states = {"pending", "done", "failed", "skipped"};
    for (std::size_t i = 0; i < states.size(); ++i) {
        EXPECT_EQ(rawValue(allLibraryOCRStates[i]), states[i]);
        EXPECT_EQ(libraryOCRStateFromRawValue(states[i]), allLibraryOCRStates[i]);
    }
    EXPECT_EQ(libraryItemKindFromRawValue("video"), std::nullopt);
    EXPECT_EQ(libraryOCRStateFromRawValue("Done"), std::nullopt);
    test::expectVornError([] { JSONReader(nlohmann::ordered_json("video")).as<LibraryItemKind>(); },
                          VornError::Code::invalidArgument, ::testing::HasSubstr("video"));
    test::expectVornError(
        [] { JSONReader(nlohmann::ordered_json("running")).as<LibraryOCRState>(); },
        VornError::Code::invalidArgument, ::testing::HasSubstr("running"));
}

TEST(LibraryItemTest, LeftOutFieldsFallBackOnTheirSources) {
    const Date created{1'700'000'000s};
    const LibraryItem screenshot{
        .id = "A", .createdAt = created, .createdBy = LibraryActor::makeAgent("k", "Agent")};
    EXPECT_EQ(screenshot.updatedAt, created);
    EXPECT_EQ(screenshot.origin, ArtifactOrigin::humanCapture);
    EXPECT_EQ(screenshot.changedBy, LibraryActor::makeAgent("k", "Agent"));
    EXPECT_EQ(screenshot.revision, 1);

    const LibraryItem document{.id = "B", .kind = LibraryItemKind::document};
    EXPECT_EQ(document.origin, ArtifactOrigin::derived);

    const LibraryItem given{.id = "C",
                            .createdAt = created,
                            .updatedAt = created + 5s,
                            .origin = ArtifactOrigin::imported,
                            .changedBy = LibraryActor::makeAgent("x", "")};
    EXPECT_EQ(given.updatedAt, created + 5s);
    EXPECT_EQ(given.origin, ArtifactOrigin::imported);
    EXPECT_EQ(given.changedBy, LibraryActor::makeAgent("x", ""));
}

TEST(LibraryItemTest, TitlePrefersAWindowTitleThenAnAppName) {
    struct Case {
        std::optional<std::string> windowTitle, appName, title;
    };
    const Case cases[] = {
        {"Inbox", "Mail", "Inbox"},
        {"", "Mail", "Mail"},
        {std::nullopt, "Mail", "Mail"},
        {"", "", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
        {" ", std::nullopt, " "},
    };
    for (const auto& c : cases) {
        const LibraryItem item{.id = "A", .appName = c.appName, .windowTitle = c.windowTitle};
        EXPECT_EQ(item.title(), c.title);
    }
}

TEST(LibraryItemTest, ComesFromAnAgentByOriginOrByCreator) {
    const LibraryItem agentOrigin{.id = "A", .origin = ArtifactOrigin::agentCapture};
    const LibraryItem agentCreator{.id = "B",
                                   .origin = ArtifactOrigin::humanCapture,
                                   .createdBy = LibraryActor::makeAgent("k", "Bot")};
    const LibraryItem user{.id = "C"};
    const LibraryItem clipboard{.id = "D", .origin = ArtifactOrigin::clipboard};
    EXPECT_TRUE(agentOrigin.isFromAgent());
    EXPECT_TRUE(agentCreator.isFromAgent());
    EXPECT_FALSE(user.isFromAgent());
    EXPECT_TRUE(clipboard.isFromClipboard());
    EXPECT_FALSE(user.isFromClipboard());
    EXPECT_EQ(user.captureTarget(), std::nullopt);
}

TEST(LibraryItemTest, NormalizesNotes) {
    struct Case {
        std::optional<std::string> note, expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"  \n\r\n \t ", std::nullopt},
        {"one\r\ntwo\rthree", "one\ntwo\nthree"},
        {"\u00a0 a\x01\x1f"
         "b\x7f\u0085c\td \u2003",
         "abc\td"},
        {"keep\u200dzwj", "keep\u200dzwj"},
    };
    for (const auto& c : cases) EXPECT_EQ(LibraryItem::normalizedNote(c.note), c.expected);
}

TEST(LibraryItemTest, CountsNoteLengthInCharactersAfterDroppingControls) {
    const std::string full(4000, 'x');
    EXPECT_EQ(LibraryItem::normalizedNote("\x01" + full + "\x02\x03"), full);
    test::expectVornError([&] { LibraryItem::normalizedNote(full + "y"); },
                          VornError::Code::invalidArgument,
                          ::testing::Eq("A note is at most 4000 characters (got 4001)"));

    // A family emoji is one character however many scalar values make it.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    std::string emojis;
    for (int i = 0; i < 4000; ++i) emojis += family;
    EXPECT_EQ(LibraryItem::normalizedNote(emojis), emojis);
    test::expectVornError([&] { LibraryItem::normalizedNote(emojis + family); },
                          VornError::Code::invalidArgument, ::testing::EndsWith("(got 4001)"));
}

TEST(LibraryItemTest, NormalizesTagsKeepingTheFirstSpelling) {
    struct Case {
        std::vector<std::string> tags, expected;
    };
    const Case cases[] = {
        {{"Work", " work ", "", "Home\nOffice"}, {"Work", "Home Office"}},
        {{"\u00c4pfel", "\u00e4pfel"}, {"\u00c4pfel"}},
        {{"\t a  b \u00a0", "A  B", "c\r\nd"}, {"a  b", "c  d"}},
        {{" ", "\n"}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(LibraryItem::normalizedTags(c.tags), c.expected);
}

struct LibraryItemSamples {
    using Value = LibraryItem;
    static std::vector<LibraryItem> distinct() {
        const LibraryItem base{.id = "A", .createdAt = Date{100s}};
        std::vector<LibraryItem> samples{base};
        auto vary = [&](auto change) {
            auto copy = base;
            change(copy);
            samples.push_back(copy);
        };
        vary([](LibraryItem& i) { i.id = "B"; });
        vary([](LibraryItem& i) { i.kind = LibraryItemKind::gif; });
        vary([](LibraryItem& i) { i.fileURL = "/x"; });
        vary([](LibraryItem& i) { i.thumbnailURL = "/t"; });
        vary([](LibraryItem& i) { i.createdAt = Date{101s}; });
        vary([](LibraryItem& i) { i.pixelSize = PixelSize{1, 2}; });
        vary([](LibraryItem& i) { i.durationSeconds = 2; });
        vary([](LibraryItem& i) { i.bundleIdentifier = "b"; });
        vary([](LibraryItem& i) { i.appName = "a"; });
        vary([](LibraryItem& i) { i.windowTitle = "w"; });
        vary([](LibraryItem& i) { i.tags = {"t"}; });
        vary([](LibraryItem& i) { i.isFavorite = true; });
        vary([](LibraryItem& i) { i.collectionIDs = {"C"}; });
        vary([](LibraryItem& i) { i.ocrText = "o"; });
        vary([](LibraryItem& i) { i.ocrState = LibraryOCRState::done; });
        vary([](LibraryItem& i) { i.byteSize = 9; });
        vary([](LibraryItem& i) { i.originalPath = "/o"; });
        vary([](LibraryItem& i) { i.revision = 2; });
        vary([](LibraryItem& i) { i.updatedAt = Date{200s}; });
        vary([](LibraryItem& i) { i.origin = ArtifactOrigin::imported; });
        vary([](LibraryItem& i) { i.createdBy = LibraryActor::makeAgent("k", "n"); });
        vary([](LibraryItem& i) { i.changedBy = LibraryActor::makeAgent("k", "n"); });
        vary([](LibraryItem& i) { i.derivedFrom = "P"; });
        vary([](LibraryItem& i) { i.note = "n"; });
        return samples;
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(LibraryItem, ValueSemanticsTest, LibraryItemSamples);

struct LibrarySectionCountsSamples {
    using Value = LibrarySectionCounts;
    static std::vector<LibrarySectionCounts> distinct() {
        return {{},
                {.all = 1},
                {.favorites = 1},
                {.recordings = 1},
                {.fromAgents = 1},
                {.articles = 1}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(LibrarySectionCounts, ValueSemanticsTest,
                               LibrarySectionCountsSamples);

struct LibraryStatisticsSamples {
    using Value = LibraryStatistics;
    static std::vector<LibraryStatistics> distinct() {
        return {
            {}, {.itemCount = 1}, {.favoriteCount = 1}, {.totalBytes = 1}, {.pendingOCRCount = 1}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(LibraryStatistics, ValueSemanticsTest, LibraryStatisticsSamples);

struct LibraryAppSamples {
    using Value = LibraryApp;
    static std::vector<LibraryApp> distinct() {
        return {{}, {.bundleIdentifier = "b"}, {.name = "n"}, {.itemCount = 1}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(LibraryApp, ValueSemanticsTest, LibraryAppSamples);

} // namespace
} // namespace vorn
