#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::LibraryStoreFixture;

class CaptureLibraryProvenanceTest : public LibraryStoreFixture {
protected:
    LibraryItem add(std::optional<std::string> parent = std::nullopt,
                    LibraryActor actor = LibraryActor::user()) {
        auto import = screenshot();
        import.derivedFrom = std::move(parent);
        import.actor = std::move(actor);
        return wait(library->add(import));
    }
};

TEST_F(CaptureLibraryProvenanceTest, RefusesCyclesAndSelfDerivation) {
    auto& opened = open();
    const auto c = add();
    const auto b = add(c.id);
    const auto a = add(b.id);
    test::expectVornError([&] { wait(opened.setProvenance(a.id, ArtifactOrigin::derived, a.id)); },
                          VornError::Code::invalidArgument,
                          ::testing::Eq("Library item " + a.id + " can't be derived from itself"));
    test::expectVornError(
        [&] { wait(opened.setProvenance(c.id, ArtifactOrigin::derived, a.id)); },
        VornError::Code::invalidArgument,
        ::testing::Eq("Library item " + c.id + " can't be derived from an item derived from it"));
    test::expectVornError(
        [&] { wait(opened.setProvenance(c.id, ArtifactOrigin::derived, SecureRandom::uuid())); },
        VornError::Code::notFound, ::testing::EndsWith("to derive from"));
    test::expectVornError(
        [&] { wait(opened.setProvenance(SecureRandom::uuid(), ArtifactOrigin::derived, {})); },
        VornError::Code::notFound, ::testing::StartsWith("No library item with id "));
    EXPECT_FALSE(wait(opened.setProvenance(a.id, a.origin, b.id)));
}

TEST_F(CaptureLibraryProvenanceTest, ChangesOnceAndThenReportsNothingToChange) {
    auto& opened = open();
    const auto parent = add();
    const auto child = add(parent.id);
    auto changes = opened.changes();
    EXPECT_TRUE(wait(opened.setProvenance(child.id, ArtifactOrigin::imported, std::nullopt)));
    const auto after = wait(opened.get(child.id));
    EXPECT_EQ(after->origin, ArtifactOrigin::imported);
    EXPECT_EQ(after->derivedFrom, std::nullopt);
    EXPECT_FALSE(wait(opened.setProvenance(child.id, ArtifactOrigin::imported, std::nullopt)));
    EXPECT_EQ(wait(opened.get(child.id))->updatedAt, after->updatedAt);
    EXPECT_EQ(wait(changes.next()), LibraryChange::updated({child.id}));
}

TEST_F(CaptureLibraryProvenanceTest, ChangesOnlyWhatMatchesTheExpectation) {
    auto& opened = open();
    const auto parent = add();
    const auto byAgent = add(std::nullopt, LibraryActor::makeAgent("k", "Old name"));
    const auto byUser = add();
    const auto derived = add(parent.id);
    using Expectation = LibraryProvenanceExpectation;
    struct Case {
        std::string name;
        std::string id;
        Expectation expectation;
        bool changed;
    };
    const Case cases[] = {
        {"origin differs, parent unknown", byUser.id, {.origin = ArtifactOrigin::imported}, false},
        {"agent under another name",
         byAgent.id,
         {.origin = ArtifactOrigin::humanCapture,
          .createdBy = LibraryActor::makeAgent("k", "New name")},
         true},
        {"agent expected, user found",
         byUser.id,
         {.origin = ArtifactOrigin::humanCapture, .createdBy = LibraryActor::makeAgent("k", "")},
         false},
        {"no parent expected, one found",
         derived.id,
         {.origin = ArtifactOrigin::humanCapture},
         false},
        {"parent expected",
         derived.id,
         {.origin = ArtifactOrigin::humanCapture, .derivedFrom = parent.id},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto newParent = c.changed ? std::nullopt : std::optional(SecureRandom::uuid());
        EXPECT_EQ(wait(opened.setProvenance(c.id, ArtifactOrigin::agentCapture, newParent,
                                            c.expectation)),
                  c.changed);
    }

    sql("UPDATE item SET origin = 'alien' WHERE id = '" + byUser.id + "'");
    EXPECT_FALSE(wait(opened.setProvenance(byUser.id, ArtifactOrigin::derived, std::nullopt,
                                           Expectation{.origin = ArtifactOrigin::humanCapture})));
    EXPECT_TRUE(wait(opened.setProvenance(byUser.id, ArtifactOrigin::derived, std::nullopt)));
}

TEST_F(CaptureLibraryProvenanceTest, RefusesAChainPastTheWalkLimit) {
    auto& opened = open();
    const auto item = add();
    // A chain of 10,001 rows written in one go: the top one has 10,000 ancestors.
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10001)\n"
        "INSERT INTO item (seq, id, kind, file_path, created_at, updated_at, origin, "
        "derived_from)\n"
        "SELECT 1000 + i, printf('00000000-0000-4000-8000-%012d', i), 'screenshot', 'x', 0, 0, "
        "'derived', CASE WHEN i = 1 THEN NULL ELSE 999 + i END FROM n");
    test::expectVornError(
        [&] {
            wait(opened.setProvenance(item.id, ArtifactOrigin::derived,
                                      "00000000-0000-4000-8000-000000010001"));
        },
        VornError::Code::invalidArgument,
        ::testing::Eq("The derivation chain of library item " + item.id + " is too long"));
    EXPECT_TRUE(wait(opened.setProvenance(item.id, ArtifactOrigin::derived,
                                          "00000000-0000-4000-8000-000000010000")));
}

} // namespace
} // namespace vorn
