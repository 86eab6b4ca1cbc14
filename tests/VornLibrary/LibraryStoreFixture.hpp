#pragma once

// A Library in a fresh temporary folder, its own work pool, and the helpers the store's suites
// share: waiting for an operation, raw SQL on the writer, captured log lines.

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/Logging/Loggers.hpp"
#include "Platform/SQL/SQLConnection.hpp"
#include "Platform/TemporaryFolder.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornLibrary/CaptureLibrary.hpp"
#include "VornLibrary/LibraryTokenizer.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace vorn::test {

class LibraryStoreFixture : public ::testing::Test {
protected:
    LibraryStoreFixture() {
        platform::setLogDestination(std::make_shared<spdlog::sinks::ostream_sink_mt>(m_log));
    }
    ~LibraryStoreFixture() override {
        library.reset();
        platform::setLogDestination(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    }

    std::filesystem::path libraryFolder() const { return folder.path() / "Library"; }

    CaptureLibrary& open(LibraryThumbnailMaker thumbnails = {}) {
        library = std::make_unique<CaptureLibrary>(libraryFolder(), work.executor(),
                                                   std::move(thumbnails));
        return *library;
    }

    template <class T>
    T wait(asio::awaitable<T> operation) {
        return platform::blockingWait(work.executor(), std::move(operation));
    }

    // Raw SQL on the writer, in a transaction of its own.
    void sql(const std::string& script) {
        wait(library->write([script](platform::SQLConnection& db) { db.executeScript(script); }));
    }
    // Raw SQL on a connection of its own: a hook that runs on the store's work pool must not
    // wait for that pool.
    void sqlOnOwnConnection(const std::string& script) const {
        platform::SQLConnection db(libraryFolder() / CaptureLibrary::databaseFileName,
                                   {.label = "test", .prepare = [](platform::SQLConnection& c) {
                                        LibraryTokenizer::registerOn(c);
                                    }});
        db.executeScript(script);
    }
    template <class T>
    std::optional<T> fetch(const std::string& statement) {
        return wait(library->read(
            [statement](platform::SQLConnection& db) { return db.fetchOne<T>(statement); }));
    }

    // A screenshot of a few bytes, created at a fixed time.
    static LibraryImport screenshot(std::string id = SecureRandom::uuid()) {
        return {.id = std::move(id),
                .content = LibraryImport::Data{{'p', 'n', 'g'}, "png"},
                .createdAt = Date(std::chrono::seconds(1'772'700'000))};
    }

    std::string log() const { return m_log.str(); }

    // Every regular file and folder below the Library folder, relative, except the database.
    std::vector<std::string> filesBelow() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(libraryFolder())) {
            const auto name = entry.path().filename().string();
            if (name.starts_with(CaptureLibrary::databaseFileName)) continue;
            if (entry.is_regular_file())
                found.push_back(entry.path().lexically_relative(libraryFolder()).string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    platform::TemporaryFolder folder;
    platform::WorkPool work{4};
    std::unique_ptr<CaptureLibrary> library;

private:
    std::ostringstream m_log;
};

inline std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

inline std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

inline unsigned permissionsOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

} // namespace vorn::test
