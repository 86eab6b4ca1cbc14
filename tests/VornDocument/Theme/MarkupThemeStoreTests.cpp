#include "VornDocument/Theme/MarkupThemeStore.hpp"

#include "Platform/Environment/FakeEnvironment.hpp"
#include "Platform/TemporaryFolder.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Theme/MarkupThemeFile.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using ::testing::MatchesRegex;

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

MarkupTheme savedTheme(std::string id, std::string name) {
    MarkupTheme theme;
    theme.id = std::move(id);
    theme.name = std::move(name);
    theme.source.kind = MarkupTheme::Source::Kind::user;
    theme.colors.accent = RGBAColor{0x33, 0x66, 0xFF, 0xFF};
    return theme;
}

std::vector<std::string> idsOf(const std::vector<MarkupTheme>& themes) {
    std::vector<std::string> out;
    for (const auto& theme : themes) out.push_back(theme.id);
    return out;
}

VornError errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const VornError& error) {
        return error;
    }
    return VornError(VornError::Code::internalError, "succeeded");
}

class MarkupThemeStoreTest : public ::testing::Test {
protected:
    platform::TemporaryFolder m_folder;
    fs::path m_themes = m_folder.path() / "Themes";
    MarkupThemeStore m_store{m_themes};
};

TEST(MarkupThemeStoreFolderTest, HonoursOnlyAnAbsoluteThemesDir) {
    const platform::FakeEnvironment relative{
        {"HOME", "/home/ada"}, {"XDG_DATA_HOME", "/data"}, {"KIVVO_THEMES_DIR", "relative/dir"}};
    const auto stock = fs::path("/data") / ProductIdentity::name() / "Themes";
    EXPECT_EQ(MarkupThemeStore::defaultDirectory(relative), stock);
    const platform::FakeEnvironment empty{
        {"HOME", "/home/ada"}, {"XDG_DATA_HOME", "/data"}, {"KIVVO_THEMES_DIR", ""}};
    EXPECT_EQ(MarkupThemeStore::defaultDirectory(empty), stock);
    const platform::FakeEnvironment absolute{{"HOME", "/home/ada"}, {"KIVVO_THEMES_DIR", "/tmp/t"}};
    EXPECT_EQ(MarkupThemeStore::defaultDirectory(absolute), fs::path("/tmp/t"));
}

TEST(MarkupThemeStoreFolderTest, KeysAndIds) {
    for (const auto* name : {"Night Shift", "night-shift", "NIGHT_SHIFT"})
        EXPECT_EQ(MarkupThemeStore::key(name), "nightshift") << name;
    EXPECT_EQ(MarkupThemeStore::key("Ünï 2"), "ünï2");
    for (const auto* id : {"a", "my-theme-3fa9", "0-9"})
        EXPECT_NO_THROW(MarkupThemeStore::validateID(id));
    for (const std::string& id :
         std::vector<std::string>{"", "My Theme", "é", std::string(65, 'a')}) {
        const auto error = errorOf([&] { MarkupThemeStore::validateID(id); });
        EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
        EXPECT_EQ(error.message(),
                  "'" + id + "' is not a theme id (lowercase letters, digits and dashes)");
    }
}

TEST_F(MarkupThemeStoreTest, ListsBuiltInsThenSavedThemesByName) {
    EXPECT_EQ(m_store.saved(), MarkupThemeStore::Saved{});
    EXPECT_EQ(idsOf(m_store.all()),
              (std::vector<std::string>{"classic", "night-shift", "reradeza"}));

    m_store.save(savedTheme("beta", "beta"));
    m_store.save(savedTheme("zz", "Alpha"));
    m_store.save(savedTheme("aa", "alpha"));
    m_folder.write("Themes/x.kivvotheme", "{ broken");
    m_folder.write("Themes/notes.txt", "ignored");
    auto shadowed = MarkupTheme::classic();
    shadowed.name = "Fake Classic";
    m_folder.write("Themes/fake.kivvotheme", MarkupThemeFile::encode(shadowed));
    m_folder.write("Themes/no-id.kivvotheme", R"({"name": "Gamma", "colors": {"accent": "#FFF"}})");

    const auto saved = m_store.saved();
    EXPECT_EQ(idsOf(saved.themes), (std::vector<std::string>{"aa", "zz", "beta", "no-id"}));
    EXPECT_EQ(saved.problems, std::vector<std::string>{"x.kivvotheme"});
    EXPECT_EQ(idsOf(m_store.all()), (std::vector<std::string>{"classic", "night-shift", "reradeza",
                                                              "aa", "zz", "beta", "no-id"}));
}

TEST_F(MarkupThemeStoreTest, FindsThemesByIdOrName) {
    m_store.save(savedTheme("brand-1234", "Night Shift"));
    EXPECT_EQ(m_store.theme("NIGHT SHIFT")->id, "night-shift"); // built-ins win ties
    EXPECT_EQ(m_store.theme("Brand 1234")->id, "brand-1234");
    EXPECT_EQ(m_store.theme("brand-1234")->name, "Night Shift");
    EXPECT_EQ(m_store.theme(""), std::nullopt);
    EXPECT_EQ(m_store.theme("--"), std::nullopt);
    EXPECT_EQ(m_store.theme("nothing"), std::nullopt);
}

TEST_F(MarkupThemeStoreTest, MakesFreshIds) {
    struct Case {
        std::string name;
        std::string pattern;
    };
    for (const auto& c : {Case{"Ünïcode ✨ Theme", "n-code-theme-[0-9a-f]{4}"},
                          Case{"", "theme-[0-9a-f]{4}"}, Case{"My Theme!", "my-theme-[0-9a-f]{4}"},
                          Case{std::string(40, 'a'), std::string(32, 'a') + "-[0-9a-f]{4}"},
                          Case{"a\r\nb", "a-b-[0-9a-f]{4}"}}) {
        const auto id = m_store.newID(c.name);
        EXPECT_THAT(id, MatchesRegex(c.pattern)) << c.name;
        EXPECT_NO_THROW(MarkupThemeStore::validateID(id));
    }
}

TEST_F(MarkupThemeStoreTest, SavesAndDeletesOnlyUserThemes) {
    auto renamed = MarkupTheme::classic();
    renamed.name = "Other";
    const auto builtIn = errorOf([&] { m_store.save(renamed); });
    EXPECT_EQ(builtIn.code(), VornError::Code::invalidArgument);
    EXPECT_EQ(builtIn.message(),
              "'Other' is built in and can't be changed; make a new theme instead");
    EXPECT_EQ(errorOf([&] { m_store.save(savedTheme("Bad Id", "x")); }).code(),
              VornError::Code::invalidArgument);

    m_store.save(savedTheme("mine", "Mine"));
    EXPECT_TRUE(fs::is_regular_file(m_themes / "mine.kivvotheme"));
    EXPECT_EQ(fs::status(m_themes / "mine.kivvotheme").permissions() & fs::perms::all,
              fs::perms(0644));
    EXPECT_EQ(MarkupThemeFile::decode(contentsOf(m_themes / "mine.kivvotheme")).theme,
              savedTheme("mine", "Mine"));

    struct Case {
        std::string id;
        VornError::Code code;
        std::string message;
    };
    for (const auto& c :
         {Case{"classic", VornError::Code::invalidArgument, "built-in themes can't be deleted"},
          Case{"nope", VornError::Code::notFound, "no saved theme 'nope'"},
          Case{"../x", VornError::Code::notFound, "no saved theme '../x'"}}) {
        const auto error = errorOf([&] { m_store.remove(c.id); });
        EXPECT_EQ(error.code(), c.code) << c.id;
        EXPECT_EQ(error.message(), c.message);
    }
    m_store.remove("mine");
    EXPECT_FALSE(fs::exists(m_themes / "mine.kivvotheme"));
    EXPECT_TRUE(m_store.saved().themes.empty());
}

TEST_F(MarkupThemeStoreTest, HoldsAtMostTwoHundredThemes) {
    for (std::size_t i = 0; i < MarkupThemeStore::maximumThemes; ++i)
        m_folder.write("Themes/t" + std::to_string(i) + ".kivvotheme",
                       MarkupThemeFile::encode(savedTheme("t" + std::to_string(i), "T")));
    m_folder.write("Themes/broken.kivvotheme", "not json"); // unreadable files do not count

    const auto full = errorOf([&] { m_store.save(savedTheme("one-more", "One more")); });
    EXPECT_EQ(full.code(), VornError::Code::conflict);
    EXPECT_EQ(full.message(), "there are already 200 saved themes; delete some first");
    EXPECT_FALSE(fs::exists(m_themes / "one-more.kivvotheme"));
    EXPECT_NO_THROW(m_store.save(savedTheme("t7", "Renamed")));
    EXPECT_EQ(m_store.theme("t7")->name, "Renamed");
}

TEST_F(MarkupThemeStoreTest, KeepsTheDefaultInSettings) {
    EXPECT_EQ(m_store.defaultThemeID(), "classic");
    m_store.setDefault("Night Shift");
    EXPECT_EQ(contentsOf(m_themes / "settings.json"), R"({"defaultTheme":"Night Shift"})");
    EXPECT_EQ(m_store.defaultThemeID(), "Night Shift");
    EXPECT_EQ(m_store.defaultTheme().id, "night-shift");

    m_store.setDefault("classic");
    EXPECT_EQ(contentsOf(m_themes / "settings.json"), "{}");
    const auto missing = errorOf([&] { m_store.setDefault("gone"); });
    EXPECT_EQ(missing.code(), VornError::Code::notFound);
    EXPECT_EQ(missing.message(), "no theme 'gone'");

    m_store.save(savedTheme("mine", "Mine"));
    m_store.setDefault("mine");
    EXPECT_EQ(m_store.defaultTheme().id, "mine");
    m_store.remove("mine");
    EXPECT_EQ(contentsOf(m_themes / "settings.json"), "{}");
    EXPECT_EQ(m_store.defaultThemeID(), "classic");

    for (const auto* broken :
         {"not json", R"({"defaultTheme": 3})", R"({"defaultTheme": "gone"})"}) {
        m_folder.write("Themes/settings.json", broken);
        EXPECT_EQ(m_store.defaultThemeID(), "classic") << broken;
        EXPECT_EQ(m_store.defaultTheme(), MarkupTheme::classic());
    }
}

TEST_F(MarkupThemeStoreTest, AFailedWriteKeepsTheEarlierFile) {
    m_store.save(savedTheme("mine", "Mine"));
    const auto before = contentsOf(m_themes / "mine.kivvotheme");

    const MarkupThemeStore failing(
        m_themes, [](std::string_view, const fs::path&, const AtomicFileWriter::Options&) {
            throw VornError(VornError::Code::ioError, "disk full");
        });
    const auto error = errorOf([&] { failing.save(savedTheme("mine", "Changed")); });
    EXPECT_EQ(error.code(), VornError::Code::ioError);
    EXPECT_EQ(error.message(), "Could not save the theme");
    EXPECT_EQ(errorOf([&] { failing.setDefault("mine"); }).message(),
              "Could not save the default theme");

    // The real writer, made to fail part-way by a file-size limit (EFBIG, not a signal).
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    limit.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto cut = errorOf([&] { m_store.save(savedTheme("mine", "Changed")); });
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(cut.code(), VornError::Code::ioError);
    EXPECT_EQ(cut.message(), "Could not save the theme");
    EXPECT_EQ(contentsOf(m_themes / "mine.kivvotheme"), before);
    EXPECT_EQ(m_store.theme("mine")->name, "Mine");
    EXPECT_EQ(m_store.saved().problems, std::vector<std::string>{});
}

} // namespace
} // namespace vorn
