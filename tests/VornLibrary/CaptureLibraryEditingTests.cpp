#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::LibraryStoreFixture;

class CaptureLibraryEditingTest : public LibraryStoreFixture {
protected:
    LibraryItem add() { return wait(library->add(screenshot())); }
    std::optional<std::string> column(const std::string& name, const std::string& id) {
        return fetch<std::optional<std::string>>("SELECT " + name + " FROM item WHERE id = '" + id +
                                                 "'")
            .value_or(std::nullopt);
    }
    std::int64_t tagRows() { return *fetch<std::int64_t>("SELECT count(*) FROM item_tag"); }

    const LibraryActor agent = LibraryActor::makeAgent("agent-7", "Seven");
};

TEST_F(CaptureLibraryEditingTest, UpdateWritesOnlyTheEditableFields) {
    auto& opened = open();
    const auto stored = add();
    auto changes = opened.changes();
    auto edited = stored;
    edited.tags = {"Work", " work ", "", "Urgent\nnow"};
    edited.isFavorite = true;
    edited.windowTitle = "Mail to ada@example.com";
    edited.appName = "Mail";
    edited.bundleIdentifier = "org.mail";
    edited.note = "ignored";
    edited.revision = 9;
    edited.fileURL = "/elsewhere.png";
    const auto updated = wait(opened.update(edited, agent));
    EXPECT_EQ(updated.tags, (std::vector<std::string>{"Work", "Urgent now"}));
    EXPECT_TRUE(updated.isFavorite);
    EXPECT_EQ(updated.windowTitle, "Mail to ada@example.com");
    EXPECT_EQ(column("redacted_window_title", stored.id), "Mail to \u2022\u2022\u2022\u2022\u2022"
                                                          "\u2022\u2022\u2022\u2022\u2022\u2022"
                                                          "\u2022\u2022\u2022\u2022");
    EXPECT_EQ(column("tags", stored.id), "Work\nUrgent now");
    EXPECT_EQ(tagRows(), 2);
    EXPECT_EQ(updated.note, std::nullopt);
    EXPECT_EQ(updated.revision, 1);
    EXPECT_EQ(updated.fileURL, stored.fileURL);
    EXPECT_EQ(updated.changedBy, agent);
    EXPECT_EQ(updated.createdBy, LibraryActor::user());
    EXPECT_EQ(wait(changes.next()), LibraryChange::updated({stored.id}));

    edited.windowTitle = std::nullopt;
    wait(opened.update(edited, agent));
    EXPECT_EQ(column("window_title", stored.id), std::nullopt);
    EXPECT_EQ(column("redacted_window_title", stored.id), std::nullopt);
}

TEST_F(CaptureLibraryEditingTest, EmptyTagsClearTheColumnAndTheTagRows) {
    auto& opened = open();
    const auto stored = add();
    wait(opened.setTags({"a", "b"}, stored.id, LibraryActor::user()));
    auto changes = opened.changes();
    wait(opened.setTags({}, stored.id, LibraryActor::user()));
    EXPECT_EQ(column("tags", stored.id), "");
    EXPECT_EQ(tagRows(), 0);
    EXPECT_EQ(wait(changes.next()), LibraryChange::updated({stored.id}));
}

TEST_F(CaptureLibraryEditingTest, SetsANoteOnlyWhenItChanges) {
    auto& opened = open();
    const auto stored = add();
    auto changes = opened.changes();
    const auto noted = wait(opened.setNote(" Caf\u00e9 \r\n", stored.id, agent));
    EXPECT_EQ(noted.note, "Caf\u00e9");
    EXPECT_EQ(noted.changedBy, agent);
    EXPECT_EQ(wait(changes.next()), LibraryChange::updated({stored.id}));

    // The same note in decomposed form is the same note: nothing is written.
    const auto same = wait(opened.setNote("Cafe\u0301", stored.id, LibraryActor::user()));
    EXPECT_EQ(same.updatedAt, noted.updatedAt);
    EXPECT_EQ(same.changedBy, agent);

    const auto cleared = wait(opened.setNote(" \n ", stored.id, LibraryActor::user()));
    EXPECT_EQ(cleared.note, std::nullopt);
    EXPECT_EQ(wait(changes.next()), LibraryChange::updated({stored.id}));

    EXPECT_EQ(wait(opened.setNote(std::string(4000, 'n'), stored.id, agent)).note->size(), 4000U);
    test::expectVornError([&] { wait(opened.setNote(std::string(4001, 'n'), stored.id, agent)); },
                          VornError::Code::invalidArgument,
                          ::testing::Eq("A note is at most 4000 characters (got 4001)"));
}

TEST_F(CaptureLibraryEditingTest, SetsFavoritesAndAnnouncesTheIDsAsGiven) {
    auto& opened = open();
    const auto stored = add();
    const auto unknown = SecureRandom::uuid();
    auto changes = opened.changes();
    wait(opened.setFavorite(true, {}, agent));
    wait(opened.setFavorite(true, {stored.id, unknown}, agent));
    EXPECT_TRUE(wait(opened.get(stored.id))->isFavorite);
    EXPECT_EQ(wait(changes.next()), LibraryChange::updated({stored.id, unknown}));
}

TEST_F(CaptureLibraryEditingTest, RefusesUnknownItemsWithEachOperationsCode) {
    auto& opened = open();
    const auto unknown = SecureRandom::uuid();
    const auto message = "No library item with id " + unknown;
    LibraryItem ghost{.id = unknown};
    test::expectVornError([&] { wait(opened.update(ghost, agent)); },
                          VornError::Code::invalidArgument, ::testing::Eq(message));
    test::expectVornError([&] { wait(opened.setTags({"a"}, unknown, agent)); },
                          VornError::Code::invalidArgument, ::testing::Eq(message));
    test::expectVornError([&] { wait(opened.setNote("n", unknown, agent)); },
                          VornError::Code::notFound, ::testing::Eq(message));
    test::expectVornError(
        [&] { wait(opened.setTags({"a"}, add().id, LibraryActor::makeAgent("", "x"))); },
        VornError::Code::invalidArgument, ::testing::Eq("An agent actor needs a non-empty key"));
    EXPECT_EQ(tagRows(), 0);
}

class CaptureLibraryRecognitionTest : public CaptureLibraryEditingTest {};

TEST_F(CaptureLibraryRecognitionTest, StoresTextMaskedCopyStateAndLines) {
    auto& opened = open();
    const auto stored = add();
    auto changes = opened.changes();
    RecognizedText first;
    first.string = "one";
    RecognizedText second;
    second.string = "two";
    wait(opened.setOCR("mail ada@example.com", std::vector{first}, LibraryOCRState::done,
                       stored.id));
    wait(opened.setOCR("mail ada@example.com", std::vector{second}, LibraryOCRState::done,
                       stored.id, 1));
    const auto item = wait(opened.get(stored.id));
    EXPECT_EQ(item->ocrText, "mail ada@example.com");
    EXPECT_EQ(item->ocrState, LibraryOCRState::done);
    EXPECT_EQ(item->revision, 1);
    EXPECT_EQ(item->changedBy, LibraryActor::user());
    EXPECT_EQ(column("redacted_ocr_text", stored.id),
              "mail \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"
              "\u2022\u2022");
    EXPECT_EQ(wait(opened.ocrLines(stored.id)), std::vector{second});
    EXPECT_EQ(fetch<std::int64_t>("SELECT count(*) FROM item_ocr"), 1);
    EXPECT_EQ(wait(changes.next()), LibraryChange::updated({stored.id}));
    EXPECT_EQ(wait(changes.next()), LibraryChange::updated({stored.id}));

    wait(opened.setOCR(std::nullopt, std::nullopt, LibraryOCRState::failed, stored.id));
    EXPECT_EQ(column("ocr_text", stored.id), std::nullopt);
    EXPECT_EQ(column("redacted_ocr_text", stored.id), std::nullopt);
    EXPECT_EQ(column("ocr_state", stored.id), "failed");
    EXPECT_EQ(wait(opened.ocrLines(stored.id)), std::vector{second});

    wait(opened.setOCR("", std::nullopt, LibraryOCRState::done, stored.id));
    EXPECT_EQ(column("ocr_text", stored.id), "");
    EXPECT_EQ(column("redacted_ocr_text", stored.id), "");
}

TEST_F(CaptureLibraryRecognitionTest, DropsAResultForAnotherRevisionOrAMissingItem) {
    auto& opened = open();
    const auto stored = add();
    auto changes = opened.changes();
    wait(opened.setOCR("stale", std::nullopt, LibraryOCRState::done, stored.id, 2));
    wait(opened.setOCR("lost", std::nullopt, LibraryOCRState::done, SecureRandom::uuid()));
    EXPECT_EQ(wait(opened.get(stored.id))->ocrState, LibraryOCRState::pending);
    wait(opened.add(screenshot())); // the first notice after the two silent stores
    EXPECT_EQ(wait(changes.next())->kind, LibraryChange::Kind::added);
}

} // namespace
} // namespace vorn
