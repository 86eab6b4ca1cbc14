#include "VornAutomation/ConsentStore.hpp"

#include "VornAutomation/ClientIdentity.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;

const std::string session = "11111111-2222-4333-8444-555555555555";
const Date t0 = Date(std::chrono::milliseconds(1'780'000'000'000));
const ClientIdentity tool{
    .pid = 42, .uid = 1000, .executablePath = "/usr/bin/tool", .displayName = "tool"};
const std::string toolKey = "path:/usr/bin/tool";

class ConsentStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("kivvo-consent-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path folder() const { return m_root / "support"; }
    fs::path file() const { return folder() / "agent-consent.json"; }
    fs::path aside() const { return folder() / "agent-consent.json.corrupt"; }

    static void write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static auto allowCapture(ConsentDecision decision = ConsentDecision::allowAlways) {
        return [decision](ConsentPolicy& policy) {
            policy.record(decision, tool, ConsentScope::capture, t0, session);
        };
    }

private:
    fs::path m_root;
};

TEST_F(ConsentStoreTest, AMissingFileIsAnEmptyPolicyAndTheFirstUpdateWritesItPrivately) {
    ConsentStore store(file());
    EXPECT_EQ(*store.policy(), ConsentPolicy());
    EXPECT_FALSE(fs::exists(folder()));

    const auto changed = store.update(allowCapture());
    EXPECT_EQ(changed->status(toolKey, ConsentScope::capture, session),
              ConsentStatus::allowed(ConsentDecision::allowAlways));
    EXPECT_EQ(fs::status(folder()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Pretty, sorted, and read back equal by a fresh store.
    const std::string text = read(file());
    EXPECT_NE(text.find("\n  \"clients\": {\n"), std::string::npos);
    EXPECT_LT(text.find("\"clients\""), text.find("\"version\""));
    EXPECT_NE(text.find("\"executablePath\": \"/usr/bin/tool\""), std::string::npos);
    EXPECT_EQ(*ConsentStore(file()).policy(), *changed);
}

TEST_F(ConsentStoreTest, DamagedFilesAreMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"not JSON", [](const fs::path& path) { write(path, "{\"version\": 1, "); }},
        {"a required key missing", [](const fs::path& path) { write(path, "{\"version\":1}"); }},
        // A folder in the file's place cannot be read as a file.
        {"unreadable", [](const fs::path& path) { fs::create_directories(path / "inside"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder());
        write(aside(), "an older aside copy");
        c.damage(file());
        ConsentStore store(file());
        EXPECT_EQ(*store.policy(), ConsentPolicy());
        EXPECT_FALSE(fs::exists(file()));
        ASSERT_TRUE(fs::exists(aside()));
        EXPECT_FALSE(fs::is_regular_file(aside()) && read(aside()) == "an older aside copy");
        store.update(allowCapture());
        EXPECT_EQ(*ConsentStore(file()).policy(), *store.policy());
    }
}

TEST_F(ConsentStoreTest, AFailedSaveChangesNeitherTheCacheNorTheFile) {
    ConsentStore store(file());
    store.update(allowCapture(ConsentDecision::deny));
    const std::string before = read(file());
    const auto cached = *store.policy();

    // A folder owned by someone else is refused before anything is written.
    ASSERT_EQ(::chown(folder().c_str(), 65534, 65534), 0);
    test::expectVornError([&] { store.update(allowCapture()); }, VornError::Code::ioError,
                          ::testing::StartsWith("Could not save consent policy: "));
    EXPECT_EQ(*store.policy(), cached);
    EXPECT_EQ(read(file()), before);
}

TEST_F(ConsentStoreTest, KeepsItsCacheUntilInvalidated) {
    ConsentStore store(file());
    store.update(allowCapture());
    write(file(), R"({"version":7,"clients":{}})");
    EXPECT_EQ(store.policy()->version, 1);
    store.invalidate();
    EXPECT_EQ(store.policy()->version, 7);
}

TEST_F(ConsentStoreTest, ConcurrentUpdatesAllTakeEffect) {
    ConsentStore store(file());
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&store, i] {
            store.update([i](ConsentPolicy& policy) {
                ClientIdentity client = tool;
                client.executablePath = "/usr/bin/tool" + std::to_string(i);
                policy.record(ConsentDecision::allowAlways, client, ConsentScope::capture, t0,
                              session);
            });
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(store.policy()->clients.size(), 8u);
    store.invalidate();
    EXPECT_EQ(store.policy()->clients.size(), 8u);
}

} // namespace
} // namespace vorn
