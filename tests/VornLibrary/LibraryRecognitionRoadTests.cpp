// Screenshots with known text go the whole way on real parts: indexed into a real Library,
// read by the real recogniser through the queue, and found by every kind of search.
#include "VornLibrary/LibraryIndexer.hpp"

#include "LibraryStoreFixture.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Text/RenderedText.hpp"
#include "VornVision/Text/TextRecognizer.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Color;

class LibraryRecognitionRoadTest : public test::LibraryStoreFixture {
protected:
    ~LibraryRecognitionRoadTest() override {
        if (indexer) wait(indexer->waitForPendingOCR());
    }

    LibraryItem index(std::vector<std::string> lines, int secondsLater) {
        const auto image = testing::renderBands(900, {{Color::grey(1), Color::grey(0), 28, lines}});
        auto metadata =
            CaptureMetadata::file("/nowhere/shot.png", PixelSize{image.width(), image.height()},
                                  Date(std::chrono::seconds(1'772'700'000 + secondsLater)));
        return wait(indexer->index({.image = image, .metadata = metadata}));
    }
    std::vector<std::string> found(LibraryQuery query) {
        std::vector<std::string> ids;
        for (const auto& hit : wait(library->search(query)).hits) ids.push_back(hit.item.id);
        return ids;
    }

    std::unique_ptr<LibraryIndexer> indexer;
};

TEST_F(LibraryRecognitionRoadTest, FindsRecognisedScreenshotsByEveryKindOfSearch) {
    open();
    std::shared_ptr<CaptureLibrary> shared(library.get(), [](CaptureLibrary*) {});
    indexer = std::make_unique<LibraryIndexer>(
        shared, std::make_shared<TextRecognizer>(std::chrono::seconds(60)),
        TextRecognitionOptions{}, work.executor());
    const auto invoice = index({"Quarterly invoice for March", "Total due 4200 dollars"}, 0);
    const auto memo = index({"Internal memo about the budget", "Quarterly planning notes"}, 1);
    const auto card = index({"Payment card 4111 1111 1111 1111", "API key: 7Hq92Kx4"}, 2);
    wait(indexer->waitForPendingOCR());
    for (const auto& item : {invoice, memo, card})
        ASSERT_EQ(wait(library->get(item.id))->ocrState, LibraryOCRState::done);

    struct Case {
        LibraryQuery query;
        std::vector<std::string> expected; // oldest first
    };
    const Case cases[] = {
        {{.text = "quarterly invoice"}, {invoice.id}},
        {{.text = "quart"}, {invoice.id, memo.id}},
        {{.text = "\"planning notes\""}, {memo.id}},
        {{.text = "\"notes planning\""}, {}},
        {{.text = "invoice budget", .matching = LibraryTextMatching::anyWord},
         {invoice.id, memo.id}},
        {{.text = "invoice budget", .matching = LibraryTextMatching::automatic},
         {invoice.id, memo.id}},
        {{.text = "4111"}, {card.id}},
        {{.text = "4111", .searchesRedactedText = true}, {}},
        {{.text = "7Hq92Kx4", .searchesRedactedText = true}, {}},
        {{.text = "payment", .searchesRedactedText = true}, {card.id}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.query.text.value_or(""));
        c.query.sort = LibrarySort::oldest;
        EXPECT_EQ(found(c.query), c.expected);
    }

    // bm25: the item holding the word twice ranks above the one holding it once.
    const auto quarterly = wait(library->search({.text = "quarterly"}));
    ASSERT_EQ(quarterly.hits.size(), 2u);
    EXPECT_LE(*quarterly.hits[0].score, *quarterly.hits[1].score);

    const auto masked = wait(library->search({.text = "payment", .searchesRedactedText = true}));
    ASSERT_TRUE(masked.hits.at(0).snippet);
    const auto& snippet = *masked.hits[0].snippet;
    EXPECT_NE(snippet.text.find("•"), std::string::npos) << snippet.text;
    EXPECT_EQ(snippet.text.find("4111"), std::string::npos) << snippet.text;
    ASSERT_EQ(snippet.highlights.size(), 1u);
    const auto characters = graphemeClusters(snippet.text);
    std::string word;
    for (auto i = snippet.highlights[0].lowerBound; i < snippet.highlights[0].upperBound; ++i)
        word += characters[std::size_t(i)];
    EXPECT_EQ(word, "Payment");
}

} // namespace
} // namespace vorn
