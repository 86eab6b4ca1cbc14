#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

namespace vorn {
namespace {

using test::LibraryStoreFixture;
namespace fs = std::filesystem;

// The worker program, reporting each finished operation on a pipe.
class Worker {
public:
    Worker(const fs::path& library, const fs::path& scratch) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) throw std::system_error(errno, std::generic_category());
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        const std::string program = KIVVO_LIBRARY_CRASH_WORKER;
        std::string libraryArgument = library.string(), scratchArgument = scratch.string();
        char* arguments[] = {const_cast<char*>(program.c_str()), libraryArgument.data(),
                             scratchArgument.data(), nullptr};
        const int spawned =
            ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, arguments, environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        if (spawned != 0) {
            ::close(pipeEnds[0]);
            throw std::system_error(spawned, std::generic_category());
        }
        m_output = ::fdopen(pipeEnds[0], "r");
    }
    ~Worker() {
        kill();
        if (m_output) std::fclose(m_output);
    }

    // Blocks until the worker reports that many finished operations in all; false when it
    // stopped before.
    bool awaitOperations(std::uint64_t count) {
        char line[64];
        while (m_done < count) {
            if (std::fgets(line, sizeof line, m_output) == nullptr) return false;
            ++m_done;
        }
        return true;
    }

    void kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    FILE* m_output = nullptr;
    std::uint64_t m_done = 0;
};

class CaptureLibraryCrashTest : public LibraryStoreFixture {};

TEST_F(CaptureLibraryCrashTest, AKilledWriterLeavesAConsistentLibrary) {
    // Each round goes on with the Library the round before left behind, so later rounds also
    // show that a killed Library opens and works again.
    const std::uint64_t killAfter[] = {1, 4, 9, 23, 60};
    for (const auto operations : killAfter) {
        SCOPED_TRACE(::testing::Message() << "killed after " << operations << " operations");
        {
            Worker worker(libraryFolder(), folder.path() / "scratch");
            ASSERT_TRUE(worker.awaitOperations(operations)) << "the worker stopped by itself";
            worker.kill();
        }
        open();
        EXPECT_EQ(fetch<std::string>("PRAGMA integrity_check"), "ok");
        for (const std::string table : {"item_fts", "item_fts_redacted"})
            EXPECT_NO_THROW(
                sql("INSERT INTO " + table + "(" + table + ") VALUES('integrity-check')"))
                << table;
        EXPECT_EQ(fetch<std::int64_t>("SELECT count(*) FROM pragma_foreign_key_check"), 0);
        const auto missing = wait(library->read([this](platform::SQLConnection& db) {
            std::vector<std::string> paths;
            auto cursor = db.query("SELECT file_path FROM item UNION ALL SELECT thumbnail_path "
                                   "FROM item WHERE thumbnail_path IS NOT NULL");
            while (cursor.next()) {
                const auto path = cursor.row().get<std::string>(0);
                if (!fs::exists(library->url(path))) paths.push_back(path);
            }
            return paths;
        }));
        EXPECT_EQ(missing, std::vector<std::string>{});
        EXPECT_GT(fetch<std::int64_t>("SELECT count(*) FROM item"), 0);
        library.reset();
    }
}

} // namespace
} // namespace vorn
