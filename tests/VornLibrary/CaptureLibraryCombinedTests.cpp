#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

using test::expectVornError;
using test::LibraryStoreFixture;

const Date made{std::chrono::seconds(1'772'700'000)};
const std::string ghost = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE";

CombinedLayoutRecord recordOf(std::vector<std::optional<std::string>> sources, Date at = made) {
    CombineLayout layout;
    layout.arrangement = CombineLayout::Arrangement::grid;
    layout.columns = 3;
    layout.gap = 4;
    return {std::move(sources), layout, at};
}

class CaptureLibraryCombinedTest : public LibraryStoreFixture {};

TEST_F(CaptureLibraryCombinedTest, StoresReplacesAndReadsBack) {
    auto& opened = open();
    const auto a = wait(opened.add(screenshot())).id;
    auto changes = opened.changes();
    const auto combined = wait(opened.addCombined(screenshot(), recordOf({a, std::nullopt, a})));
    EXPECT_EQ(*wait(changes.next()), LibraryChange::added({combined.id}));
    EXPECT_EQ(*wait(changes.next()), LibraryChange::updated({combined.id}));
    EXPECT_EQ(*fetch<std::string>("SELECT sources_json FROM combined_layouts"),
              "[\"" + a + "\",null,\"" + a + "\"]");
    EXPECT_EQ(wait(opened.combinedLayout(test::lower(combined.id))),
              recordOf({a, std::nullopt, a}));

    const auto second = recordOf({}, made + std::chrono::seconds(30));
    wait(opened.setCombinedLayout(second, combined.id));
    EXPECT_EQ(wait(opened.combinedLayout(combined.id)), second);
    EXPECT_EQ(*fetch<std::string>("SELECT sources_json FROM combined_layouts"), "[]");
    EXPECT_EQ(wait(opened.combinedItemIDs({a, combined.id, ghost})),
              (std::set<std::string>{combined.id}));
    EXPECT_TRUE(wait(opened.combinedItemIDs({})).empty());
    EXPECT_EQ(wait(opened.combinedLayout(a)), std::nullopt);
    EXPECT_EQ(wait(opened.combinedLayout(ghost)), std::nullopt);

    wait(opened.deleteItems({combined.id}));
    EXPECT_EQ(*fetch<std::int64_t>("SELECT count(*) FROM combined_layouts"), 0);
}

TEST_F(CaptureLibraryCombinedTest, RefusesWhatCannotBeStoredLeavingNothingBehind) {
    auto& opened = open();
    expectVornError([&] { wait(opened.setCombinedLayout(recordOf({}), ghost)); },
                    VornError::Code::notFound, "No library item with id " + ghost);
    auto broken = recordOf({});
    broken.layout.gap = std::numeric_limits<double>::infinity();
    expectVornError([&] { wait(opened.addCombined(screenshot(), broken)); },
                    VornError::Code::internalError, "The combined layout could not be encoded");
    EXPECT_EQ(*fetch<std::int64_t>("SELECT count(*) FROM item"), 0);
    EXPECT_EQ(*fetch<std::int64_t>("SELECT count(*) FROM combined_layouts"), 0);
}

TEST_F(CaptureLibraryCombinedTest, HandBrokenColumnsReadAsTheirParts) {
    auto& opened = open();
    const auto item = wait(opened.addCombined(screenshot(), recordOf({ghost}))).id;
    sql(R"(UPDATE combined_layouts SET sources_json = '["nope", null]', layout_json = '{}')");
    const auto read = *wait(opened.combinedLayout(item));
    EXPECT_EQ(read.sources, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(read.layout, CombineLayout());
    const char* broken[] = {
        R"(sources_json = '{not json')",
        R"(sources_json = '{"a":1}')",
        R"(sources_json = '[1]')",
        R"(layout_json = '[')",
        R"(layout_json = '{"background":"plaid-nonsense-#"}')",
    };
    for (const auto* change : broken) {
        SCOPED_TRACE(change);
        sql(R"(UPDATE combined_layouts SET sources_json = '[]', layout_json = '{}')");
        sql(std::string("UPDATE combined_layouts SET ") + change);
        expectVornError([&] { wait(opened.combinedLayout(item)); }, VornError::Code::ioError,
                        "The combined layout could not be read");
    }
}

} // namespace
} // namespace vorn
