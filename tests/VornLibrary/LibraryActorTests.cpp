#include "VornLibrary/LibraryActor.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/SQL/SQLPool.hpp"
#include "Platform/TemporaryFolder.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"
#include "VornLibrary/LibrarySchema.hpp"
#include "VornLibrary/LibraryTokenizer.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <unordered_set>

namespace vorn {
namespace {

using platform::SQLConnection;

TEST(LibraryActorTest, ShowsAnAgentsNameOrElseItsKey) {
    EXPECT_EQ(LibraryActor::user().displayName(), "user");
    EXPECT_EQ(LibraryActor::makeAgent("claude-code", "Claude Code").displayName(), "Claude Code");
    EXPECT_EQ(LibraryActor::makeAgent("claude-code", "").displayName(), "claude-code");
    EXPECT_FALSE(LibraryActor::user().isAgent());
    EXPECT_TRUE(LibraryActor::makeAgent("k", "").isAgent());
    const std::unordered_set<LibraryActor> actors{
        LibraryActor::user(), LibraryActor::user(), LibraryActor::makeAgent("k", "A"),
        LibraryActor::makeAgent("k", "a"), LibraryActor::makeAgent("k", "A")};
    EXPECT_EQ(actors.size(), 3u);
}

TEST(LibraryActorTest, WritesAndReadsItsJSONForm) {
    const LibraryActor cases[] = {LibraryActor::user(), LibraryActor::makeAgent("k", ""),
                                  LibraryActor::makeAgent("key", "Name")};
    for (const auto& actor : cases) {
        SCOPED_TRACE(actor.displayName());
        const auto json = actor.toJSON();
        EXPECT_EQ(LibraryActor::fromJSON(JSONReader(json)), actor);
    }
    EXPECT_EQ(LibraryActor::user().toJSON().dump(), R"({"user":{}})");
    EXPECT_EQ(LibraryActor::makeAgent("k", "").toJSON().dump(),
              R"({"agent":{"key":"k","displayName":""}})");
    EXPECT_EQ(LibraryActor::fromJSON(
                  JSONReader(nlohmann::ordered_json::parse(R"({"user":{"extra":1},"other":2})"))),
              LibraryActor::user());
}

TEST(LibraryActorTest, RefusesJSONWithoutExactlyOneCase) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({})", "$ Invalid number of keys found, expected one."},
        {R"({"user":{},"agent":{"key":"k","displayName":""}})",
         "$ Invalid number of keys found, expected one."},
        {R"({"agent":{"displayName":""}})", "$.agent.key is missing"},
        {R"({"agent":{"key":"k"}})", "$.agent.displayName is missing"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        const auto parsed = nlohmann::ordered_json::parse(json);
        try {
            LibraryActor::fromJSON(JSONReader(parsed));
            ADD_FAILURE() << "decoded without an error";
        } catch (const VornError& error) {
            EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
            EXPECT_EQ(error.message(), message);
        }
    }
}

class ActorIDTest : public ::testing::Test {
protected:
    ActorIDTest()
        : pool(folder.path() / "library.sqlite",
               {.label = "VornLibrary",
                .prepareConnection = [](SQLConnection& db) { LibraryTokenizer::registerOn(db); }},
               work.executor()) {
        platform::blockingWait(work.executor(), LibrarySchema::migrator().migrate(pool));
    }

    std::int64_t resolve(const LibraryActor& actor) {
        return platform::blockingWait(
            work.executor(), pool.write([&](SQLConnection& db) { return actorID(actor, db); }));
    }

    // key|display name (NULL spelt out) of every agent row, oldest first.
    std::vector<std::string> agents() {
        return platform::blockingWait(work.executor(), pool.read([](SQLConnection& db) {
            std::vector<std::string> rows;
            auto cursor = db.query("SELECT key || '|' || ifnull(display_name, 'NULL') FROM actor "
                                   "WHERE kind = 'agent' ORDER BY id");
            while (cursor.next()) rows.push_back(cursor.row().text(0));
            return rows;
        }));
    }

    platform::TemporaryFolder folder;
    platform::WorkPool work{2};
    platform::SQLPool pool;
};

TEST_F(ActorIDTest, GivesTheUserRowOneWithoutAStatement) {
    EXPECT_EQ(resolve(LibraryActor::user()), 1);
    // Not even a table is needed.
    SQLConnection empty(folder.path() / "empty.sqlite", {.label = "empty", .create = true});
    EXPECT_EQ(actorID(LibraryActor::user(), empty), 1);
}

TEST_F(ActorIDTest, FindsAnAgentByItsTrimmedKeyAndKeepsItsLatestName) {
    const auto id = resolve(LibraryActor::makeAgent("claude", ""));
    EXPECT_EQ(agents(), (std::vector<std::string>{"claude|NULL"}));
    EXPECT_EQ(resolve(LibraryActor::makeAgent(" claude\n", "Claude")), id);
    EXPECT_EQ(agents(), (std::vector<std::string>{"claude|Claude"}));
    EXPECT_EQ(resolve(LibraryActor::makeAgent("claude", "  ")), id);
    EXPECT_EQ(agents(), (std::vector<std::string>{"claude|Claude"}));
    EXPECT_EQ(resolve(LibraryActor::makeAgent("claude", "CLAUDE")), id);
    EXPECT_EQ(agents(), (std::vector<std::string>{"claude|CLAUDE"}));
    EXPECT_EQ(resolve(LibraryActor::makeAgent("codex", "\x1f Co\x1f"
                                                       "dex \x1f")),
              id + 1);
    EXPECT_EQ(agents(), (std::vector<std::string>{"claude|CLAUDE", "codex|Codex"}));
}

TEST_F(ActorIDTest, RefusesAnEmptyKeyOrOneWithTheSeparatorWritingNothing) {
    const std::pair<std::string, std::string> cases[] = {
        {" \n\t", "An agent actor needs a non-empty key"},
        {"", "An agent actor needs a non-empty key"},
        {"a\x1f"
         "b",
         "An agent actor's key can't contain U+001F"},
        {"\x1f"
         "ab",
         "An agent actor's key can't contain U+001F"},
        {"ab\x1f", "An agent actor's key can't contain U+001F"},
    };
    for (const auto& [key, message] : cases) {
        SCOPED_TRACE(message);
        try {
            resolve(LibraryActor::makeAgent(key, "Name"));
            ADD_FAILURE() << "resolved a bad key";
        } catch (const VornError& error) {
            EXPECT_EQ(error, VornError::invalidArgument(message));
        }
    }
    EXPECT_TRUE(agents().empty());
}

} // namespace
} // namespace vorn
