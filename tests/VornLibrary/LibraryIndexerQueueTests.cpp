#include "VornLibrary/LibraryIndexer.hpp"

#include "LibraryIndexerFixture.hpp"
#include "Platform/Concurrency/CancellationError.hpp"
#include "VornCore/Identity/VornLog.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace vorn {
namespace {

class LibraryIndexerQueueTest : public test::LibraryIndexerFixture {
protected:
    std::optional<LibraryItem> item(const std::string& id) { return wait(library->get(id)); }
};

TEST_F(LibraryIndexerQueueTest, RecognisesOneItemAtATimeInQueueOrder) {
    recognizer->texts = {{10, "first invoice"}, {11, "second invoice"}, {12, "third memo"}};
    auto& indexer = makeIndexer();
    std::vector<std::string> ids;
    for (const int width : {10, 11, 12}) {
        const auto added = wait(indexer.index(capture(width, width)));
        EXPECT_EQ(added.ocrState, LibraryOCRState::pending);
        ids.push_back(added.id);
    }
    wait(indexer.waitForPendingOCR());
    EXPECT_EQ(recognizer->calls(), (std::vector{10, 11, 12}));
    EXPECT_EQ(recognizer->maxActive, 1);
    EXPECT_EQ(wait(indexer.queuedOCRCount()), 0);
    EXPECT_EQ(item(ids[1])->ocrText, "second invoice");
    EXPECT_EQ(item(ids[1])->ocrState, LibraryOCRState::done);
    const auto page = wait(library->search({.text = "invoice", .sort = LibrarySort::oldest}));
    ASSERT_EQ(page.hits.size(), 2u);
    EXPECT_EQ(page.hits[0].item.id, ids[0]);
    EXPECT_EQ(wait(library->ocrLines(ids[2]))->at(0).string, "third memo");
}

TEST_F(LibraryIndexerQueueTest, DropsTextOfReplacedContentAndRunsOnceMoreAfterReindex) {
    test::Gate gate;
    recognizer->texts = {{10, "stale words"}, {20, "fresh words"}};
    recognizer->onRecognize = [&](int width) {
        if (width == 10) gate.wait();
    };
    auto& indexer = makeIndexer();
    const auto added = wait(indexer.index(capture(10)));
    gate.waitUntilEntered();
    const auto replacement = pngImport(20);
    wait(library->replaceContent(
        added.id, {.kind = LibraryItemKind::screenshot, .content = replacement.content},
        std::nullopt, {}));
    for (int i = 0; i < 3; ++i) wait(indexer.reindex(test::lower(added.id)));
    EXPECT_EQ(wait(indexer.queuedOCRCount()), 1);
    gate.open();
    wait(indexer.waitForPendingOCR());
    EXPECT_EQ(recognizer->calls(), (std::vector{10, 20}));
    const auto stored = item(added.id);
    EXPECT_EQ(stored->ocrText, "fresh words");
    EXPECT_EQ(stored->ocrState, LibraryOCRState::done);
    EXPECT_EQ(stored->revision, 2);
    EXPECT_EQ(wait(indexer.queuedOCRCount()), 0);
    EXPECT_TRUE(wait(library->search({.text = "stale"})).hits.empty());
}

TEST_F(LibraryIndexerQueueTest, QueuesAnIdOnlyOnceAndReindexesAFinishedItemAtOnce) {
    test::Gate gate;
    recognizer->onRecognize = [&](int) { gate.wait(); };
    auto& indexer = makeIndexer();
    const auto first = wait(indexer.index(capture(10)));
    gate.waitUntilEntered();
    const auto second = wait(library->add(pngImport(11, 1)));
    wait(indexer.reindex(second.id));
    wait(indexer.reindex(second.id)); // queued, not running: one more run after it
    EXPECT_EQ(wait(indexer.queuedOCRCount()), 2);
    EXPECT_EQ(wait(indexer.resumePendingOCR(10)), 0); // both are queued already
    gate.open();
    wait(indexer.waitForPendingOCR());
    // The extra run of the second item finds it done and recognises nothing.
    EXPECT_EQ(recognizer->calls(), (std::vector{10, 11}));
    // A finished item is queued at once, and its job writes nothing once it is done.
    wait(indexer.reindex(first.id));
    wait(indexer.waitForPendingOCR());
    EXPECT_EQ(recognizer->calls().size(), 2u);
}

TEST_F(LibraryIndexerQueueTest, EndsEachItemInTheStateItsFailureCallsFor) {
    struct Case {
        std::string name;
        std::function<void(int)> recognize;
        std::function<LibraryImport()> import;
        LibraryOCRState state;
        std::string logged; // empty: nothing
    };
    const Case cases[] = {
        {"recogniser fails", [](int) { throw std::runtime_error("engine gone"); },
         [] { return pngImport(10); }, LibraryOCRState::failed,
         "Library OCR failed: internal_error"},
        {"recogniser's own error", [](int) { throw VornError::timeout("slow"); },
         [] { return pngImport(10); }, LibraryOCRState::failed, "Library OCR failed: timeout"},
        {"cancelled", [](int) { throw platform::CancellationError(); },
         [] { return pngImport(10); }, LibraryOCRState::pending, ""},
        {"undecodable file", {}, [] { return screenshot(); }, LibraryOCRState::skipped, ""},
        {"recording without key frames",
         {},
         [] {
             auto import = pngImport(10);
             import.kind = LibraryItemKind::recording;
             return import;
         },
         LibraryOCRState::skipped,
         ""},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recognizer = std::make_shared<test::ScriptedRecognizer>();
        recognizer->onRecognize = c.recognize;
        auto& indexer = makeIndexer();
        const auto before = log().size();
        const auto added = wait(library->add(c.import()));
        wait(indexer.reindex(added.id));
        wait(indexer.waitForPendingOCR());
        const auto stored = item(added.id);
        EXPECT_EQ(stored->ocrState, c.state);
        EXPECT_EQ(stored->ocrText, std::nullopt);
        const auto written = log().substr(before);
        if (c.logged.empty())
            EXPECT_EQ(written.find("Library OCR failed"), std::string::npos) << written;
        else
            EXPECT_NE(written.find(c.logged), std::string::npos) << written;
        EXPECT_EQ(wait(indexer.queuedOCRCount()), 0);
    }
}

TEST_F(LibraryIndexerQueueTest, SkipsADeletedFileAndAnEmptyImageReadsAsEmptyText) {
    auto& indexer = makeIndexer();
    const auto gone = wait(library->add(pngImport(10)));
    std::filesystem::remove(gone.fileURL);
    const auto blank = wait(library->add(pngImport(11)));
    wait(indexer.resumePendingOCR(10));
    wait(indexer.waitForPendingOCR());
    EXPECT_EQ(item(gone.id)->ocrState, LibraryOCRState::skipped);
    EXPECT_EQ(item(blank.id)->ocrState, LibraryOCRState::done);
    EXPECT_EQ(item(blank.id)->ocrText, "");
    EXPECT_EQ(wait(library->ocrLines(blank.id)), std::vector<RecognizedText>{});
    EXPECT_EQ(log().find("Library OCR failed"), std::string::npos);
}

TEST_F(LibraryIndexerQueueTest, JoinsTheKeyFramesTextsDroppingRepeats) {
    recognizer->texts = {{1, "A"}, {2, "B"}, {3, ""}};
    open();
    auto import = pngImport(10);
    import.kind = LibraryItemKind::recording;
    const auto recording = wait(library->add(import));
    std::shared_ptr<CaptureLibrary> shared(library.get(), [](CaptureLibrary*) {});
    std::vector<platform::Image> frames;
    for (const int width : {1, 3, 1, 2, 1}) frames.push_back(blankImage(width));
    wait(LibraryIndexer::runOCR(recording.id, frames, shared, recognizer, {}, nullptr,
                                VornLog::logger("VornLibrary")));
    EXPECT_EQ(item(recording.id)->ocrText, "A\nB\nA");
    EXPECT_EQ(wait(library->ocrLines(recording.id)), std::nullopt);

    import.id = SecureRandom::uuid();
    const auto silent = wait(library->add(import));
    wait(LibraryIndexer::runOCR(silent.id, std::vector{blankImage(3)}, shared, recognizer, {},
                                nullptr, VornLog::logger("VornLibrary")));
    EXPECT_EQ(item(silent.id)->ocrText, "");
    EXPECT_EQ(item(silent.id)->ocrState, LibraryOCRState::done);
}

TEST_F(LibraryIndexerQueueTest, ResumesTheOldestPendingItemsOfAnEarlierRun) {
    open();
    std::vector<std::string> ids;
    // Added newest first, so the creation time, not the insertion order, decides.
    for (int i = 5; i > 0; --i)
        ids.insert(ids.begin(), wait(library->add(pngImport(10 + i, i))).id);
    // As after a crash: a fresh store and indexer over the same folder find them pending.
    library.reset();
    open();
    auto& indexer = makeIndexer();
    EXPECT_EQ(wait(indexer.resumePendingOCR(3)), 3);
    wait(indexer.waitForPendingOCR());
    EXPECT_EQ(recognizer->calls(), (std::vector{11, 12, 13}));
    EXPECT_EQ(wait(indexer.resumePendingOCR(0)), 1);
    wait(indexer.waitForPendingOCR());
    EXPECT_EQ(recognizer->calls().back(), 14);
    EXPECT_EQ(wait(indexer.resumePendingOCR(10)), 1);
    wait(indexer.waitForPendingOCR());
    EXPECT_EQ(wait(indexer.resumePendingOCR(10)), 0);
    EXPECT_EQ(wait(library->statistics()).pendingOCRCount, 0);
}

TEST_F(LibraryIndexerQueueTest, ResumingFromAnUnreadableLibraryQueuesNothing) {
    auto& indexer = makeIndexer();
    wait(library->add(pngImport(10)));
    sql("ALTER TABLE item RENAME COLUMN ocr_state TO state_gone");
    EXPECT_EQ(wait(indexer.resumePendingOCR(10)), 0);
    EXPECT_EQ(wait(indexer.queuedOCRCount()), 0);
}

TEST_F(LibraryIndexerQueueTest, JobsStillRunAfterTheIndexerIsReleased) {
    test::Gate gate;
    recognizer->texts = {{10, "one"}, {11, "two"}};
    recognizer->onRecognize = [&](int width) {
        if (width == 10) gate.wait();
    };
    auto& indexer = makeIndexer();
    const auto first = wait(indexer.index(capture(10)));
    const auto second = wait(indexer.index(capture(11, 1)));
    gate.waitUntilEntered();
    this->indexer.reset();
    gate.open();
    // Nobody is left to wait through, so poll the store (bounded) until the jobs stored.
    for (int i = 0; i < 2000 && item(second.id)->ocrState == LibraryOCRState::pending; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(item(first.id)->ocrText, "one");
    EXPECT_EQ(item(second.id)->ocrText, "two");
    EXPECT_EQ(recognizer->calls(), (std::vector{10, 11}));
}

} // namespace
} // namespace vorn
