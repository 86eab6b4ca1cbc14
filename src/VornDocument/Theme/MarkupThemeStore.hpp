#pragma once

#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornDocument/Theme/MarkupTheme.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {
class Environment;
}

namespace vorn {

// The Themes folder shared by the app and the command-line tool: the built-in themes with the
// user's saved ones (one "<id>.kivvotheme" file each, at most 200), and the user's default
// theme in settings.json. A plain value holding only its folder: every call reads the folder
// again, so another process's changes are seen at once. Files are replaced atomically, so a
// failed write never loses the earlier file; concurrent writers each win whole, the last one
// last.
class MarkupThemeStore {
public:
    static constexpr std::string_view directoryVariable = "KIVVO_THEMES_DIR";
    static constexpr std::size_t maximumThemes = 200;

    struct Settings {
        std::optional<std::string> defaultTheme{}; // as given to setDefault; absent: stock

        bool operator==(const Settings&) const = default;
    };

    struct Saved {
        std::vector<MarkupTheme> themes;
        std::vector<std::string> problems; // names of files that could not be read

        bool operator==(const Saved&) const = default;
    };

    // How the store writes a file; tests replace it to make a write fail.
    using Writer = std::function<void(std::string_view data, const std::filesystem::path& target,
                                      const AtomicFileWriter::Options& options)>;

    explicit MarkupThemeStore(std::filesystem::path directory, Writer writer = {});

    // The absolute path in KIVVO_THEMES_DIR, else <Application Support>/<product>/Themes, both
    // read from the environment that the program's entry passes down.
    static std::filesystem::path defaultDirectory(const platform::Environment& environment);

    // Lower-cased letters and numbers only: "Night Shift" and "NIGHT_SHIFT" give "nightshift".
    static std::string key(std::string_view text);
    // 1 to 64 of a-z, 0-9 and "-"; else invalid_argument.
    static void validateID(std::string_view id);

    const std::filesystem::path& directory() const { return m_directory; }

    // The built-in themes, then the saved ones. Never fails.
    std::vector<MarkupTheme> all() const;
    // Saved themes sorted by name (then id); unreadable files named in problems. Never fails.
    Saved saved() const;
    // By exact id, then by matching key of id, then of name; built-ins win ties.
    std::optional<MarkupTheme> theme(std::string_view named) const;
    std::string defaultThemeID() const;
    MarkupTheme defaultTheme() const;
    // The name's letters and digits, dashed, with a random four-digit hex suffix.
    std::string newID(std::string_view name) const;
    std::filesystem::path url(std::string_view id) const;

    // Throws VornError: invalid_argument (bad id, built-in id), conflict (200 saved), io_error.
    void save(const MarkupTheme& theme) const;
    // Throws VornError: invalid_argument (built-in), not_found, io_error.
    void remove(std::string_view id) const;
    // None (or the stock id) resets to the stock theme. Throws not_found, io_error.
    void setDefault(const std::optional<std::string>& id) const;

private:
    std::optional<Settings> readSettings() const;
    void write(std::string_view data, const std::filesystem::path& target,
               const std::string& failure) const;

    std::filesystem::path m_directory;
    Writer m_writer;
};

} // namespace vorn
