#include "WireMessageSamples.hpp"

#include "VornAutomation/LibraryMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(LibraryMessagesTest, KeepsThePageSizeWithinItsBounds) {
    const std::pair<std::optional<std::int64_t>, std::int64_t> cases[] = {
        {std::nullopt, 20}, {0, 1}, {-5, 1}, {1, 1}, {200, 200}, {201, 200}, {1000, 200},
    };
    for (const auto& [limit, expected] : cases)
        EXPECT_EQ(LibrarySearchParams{.limit = limit}.effectiveLimit(), expected);
    EXPECT_EQ(WireCoding::decode<LibrarySearchParams>("{}"), LibrarySearchParams{});
}

TEST(LibraryMessagesTest, ReadsDatesEitherWayAndRequiresTheListsAndIDs) {
    const auto params = WireCoding::decode<LibrarySearchParams>(
        R"({"since":0,"until":"2026-12-16T16:10:34Z","query":"report"})");
    EXPECT_EQ(params.since, samples::date(0));
    EXPECT_EQ(params.until, samples::date(1797437434000));
    for (const auto& fault : std::initializer_list<std::function<void()>>{
             [] { WireCoding::decode<LibrarySearchParams>(R"({"since":"yesterday"})"); },
             [] { WireCoding::decode<LibrarySearchResult>(R"({"totalMatches":0})"); },
             [] { WireCoding::decode<LibraryGetParams>(R"({"inline":true})"); },
             [] { WireCoding::decode<LibraryItemSummary>(R"({"id":"x"})"); },
         })
        test::expectVornError(fault, VornError::Code::invalidArgument);
    test::expectVornError(
        [] { WireCoding::decode<LibrarySearchParams>(R"({"since":"yesterday"})"); },
        VornError::Code::invalidArgument, "$.since Expected an ISO 8601 date, got yesterday");
    const LibraryGetResult got{.item = {.id = "X", .capturedAt = samples::capturedAt()},
                               .image = samples::minimalImage()};
    EXPECT_EQ(auditOutputPath(got), got.image.path);
    EXPECT_EQ(auditResultCount(got), std::nullopt);
}

} // namespace
} // namespace vorn
