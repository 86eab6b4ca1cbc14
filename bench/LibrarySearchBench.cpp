// Library search over 100,000 items of OCR-like text (fixed seed, a share of CJK), through the
// store, beside the same MATCH on an FTS5 table of the same text with the built-in unicode61
// tokenizer. Each query kind reports its p50 and p95 in milliseconds as counters; building the
// corpus reports items indexed per second and both index sizes.
#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornLibrary/CaptureLibrary.hpp"
#include "VornLibrary/FullTextQuery.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorn;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int itemCount = 100'000;
constexpr int wordsPerItem = 40;

struct Corpus {
    fs::path folder;
    platform::WorkPool work{4};
    std::unique_ptr<CaptureLibrary> library;
    sqlite3* builtIn = nullptr;

    Corpus() {
        folder = fs::temp_directory_path() / ("kivvo-search-bench-" + SecureRandom::uuid());
        library = std::make_unique<CaptureLibrary>(folder / "Library", work.executor(),
                                                   LibraryThumbnailMaker{});
        std::mt19937 random(20261218);
        std::vector<std::string> vocabulary;
        const std::string letters = "abcdefghijklmnopqrstuvwxyz";
        for (int i = 0; i < 5000; ++i) {
            std::string word;
            const int length = 3 + int(random() % 8);
            for (int j = 0; j < length; ++j) word += letters[random() % letters.size()];
            vocabulary.push_back(word);
        }
        vocabulary[0] = "invoice";
        vocabulary[4000] = "zephyrine";
        vocabulary[4001] = "quillwort";
        const std::vector<std::string> cjk = {"東京", "会議", "請求書", "本社", "資料"};
        // Word ranks spread log-uniformly, so a few words are common and most are rare.
        std::vector<std::string> texts;
        for (int i = 0; i < itemCount; ++i) {
            std::string text;
            for (int w = 0; w < wordsPerItem; ++w) {
                const double u = std::generate_canonical<double, 32>(random);
                const auto index = std::size_t(std::pow(double(vocabulary.size()), u)) - 1;
                text += (w == 0 ? "" : " ") + vocabulary[std::min(index, vocabulary.size() - 1)];
            }
            if (i % 10 == 0) text += " " + cjk[random() % cjk.size()] + "で行います";
            texts.push_back(std::move(text));
        }
        const auto start = Clock::now();
        auto insert = [&texts](platform::SQLConnection& db) {
            for (int i = 0; i < int(texts.size()); ++i) {
                db.execute("INSERT INTO item (id, kind, file_path, created_at, updated_at, "
                           "ocr_text, ocr_state, app_name) VALUES (?, ?, ?, ?, ?, ?, 'done', ?)",
                           SecureRandom::uuid(), i % 7 == 0 ? "recording" : "screenshot",
                           "Items/x" + std::to_string(i) + ".png", 1'700'000'000.0 + i,
                           1'700'000'000.0 + i, texts[std::size_t(i)],
                           i % 3 == 0 ? "Mail" : "Browser");
                if (i % 5 == 0)
                    db.execute("INSERT INTO item_tag (item_seq, tag) VALUES "
                               "(last_insert_rowid(), 'work')");
            }
        };
        platform::blockingWait(work.executor(), library->write(std::move(insert)));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::fprintf(stderr, "store: %d items indexed in %.1f s (%.0f items/s)\n", itemCount,
                     seconds, itemCount / seconds);

        const auto builtInFile = folder / "builtin.sqlite";
        sqlite3_open(builtInFile.c_str(), &builtIn);
        sqlite3_exec(builtIn,
                     "PRAGMA journal_mode=WAL; CREATE VIRTUAL TABLE t USING fts5(ocr_text, "
                     "window_title, app_name, tags, note, tokenize='unicode61', prefix='2 3');",
                     nullptr, nullptr, nullptr);
        const auto builtStart = Clock::now();
        sqlite3_exec(builtIn, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(builtIn, "INSERT INTO t (ocr_text, app_name) VALUES (?, ?)", -1,
                           &statement, nullptr);
        for (int i = 0; i < itemCount; ++i) {
            sqlite3_bind_text(statement, 1, texts[std::size_t(i)].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 2, i % 3 == 0 ? "Mail" : "Browser", -1, SQLITE_STATIC);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_exec(builtIn, "COMMIT", nullptr, nullptr, nullptr);
        const double builtSeconds =
            std::chrono::duration<double>(Clock::now() - builtStart).count();
        std::fprintf(stderr, "unicode61: %d items indexed in %.1f s (%.0f items/s)\n", itemCount,
                     builtSeconds, itemCount / builtSeconds);
        sqlite3_exec(builtIn, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        auto size = [](sqlite3* db, const char* sql) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
            const auto value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
            sqlite3_finalize(s);
            return value;
        };
        auto storeSize = [&](platform::SQLConnection& db) {
            return db
                .fetchOne<std::int64_t>(
                    "SELECT sum(pgsize) FROM dbstat WHERE name LIKE 'item_fts%'")
                .value_or(0);
        };
        std::int64_t storeIndex = 0;
        try {
            storeIndex = platform::blockingWait(work.executor(), library->read(storeSize));
        } catch (const std::exception&) {
        }
        std::fprintf(stderr,
                     "index size: store item_fts + item_fts_redacted %.1f MiB; unicode61 table "
                     "%.1f MiB\n",
                     double(storeIndex) / 1048576.0,
                     double(size(builtIn, "SELECT sum(pgsize) FROM dbstat WHERE name LIKE 't%'")) /
                         1048576.0);
    }
    ~Corpus() {
        sqlite3_close(builtIn);
        library.reset();
        fs::remove_all(folder);
    }
};

Corpus& corpus() {
    static Corpus shared;
    return shared;
}

void report(benchmark::State& state, std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

void storeSearch(benchmark::State& state, LibraryQuery query) {
    auto& c = corpus();
    query.limit = 50;
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto page = platform::blockingWait(c.work.executor(), c.library->search(query));
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        benchmark::DoNotOptimize(page);
    }
    report(state, times);
}

void builtInSearch(benchmark::State& state, std::string match) {
    auto& c = corpus();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(c.builtIn,
                       "SELECT rowid, bm25(t, 1.0, 4.0, 2.0, 6.0, 4.0) AS score, snippet(t, -1, "
                       "char(2), char(3), '…', 24) FROM t WHERE t MATCH ? ORDER BY score LIMIT 50",
                       -1, &statement, nullptr);
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        sqlite3_bind_text(statement, 1, match.c_str(), -1, SQLITE_TRANSIENT);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) ++rows;
        sqlite3_reset(statement);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(statement);
    report(state, times);
}

const LibraryQuery commonWord{.text = "invoice"};
const LibraryQuery rareWords{.text = "zephyrine quillwort"};
const LibraryQuery prefix{.text = "invo"};
const LibraryQuery phrase{.text = "\"東京\""};
const LibraryQuery anyWord{.text = "zephyrine quillwort invoice",
                           .matching = LibraryTextMatching::anyWord};
const LibraryQuery filtered{.text = "invoice",
                            .kinds = {LibraryItemKind::screenshot},
                            .since = Date(std::chrono::seconds(1'700'050'000)),
                            .tags = {"work"}};

std::string match(const LibraryQuery& query) {
    if (query.matching == LibraryTextMatching::anyWord)
        return *FullTextQuery::anyWordExpressions(query.text).match;
    return *FullTextQuery::matchExpression(query.text);
}

} // namespace

BENCHMARK_CAPTURE(storeSearch, commonWord, commonWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(builtInSearch, commonWord, match(commonWord))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(storeSearch, rareWords, rareWords)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(builtInSearch, rareWords, match(rareWords))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(storeSearch, prefix, prefix)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(builtInSearch, prefix, match(prefix))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(storeSearch, cjkPhrase, phrase)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(builtInSearch, cjkPhrase, match(phrase))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(storeSearch, anyWord, anyWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(builtInSearch, anyWord, match(anyWord))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(storeSearch, filtered, filtered)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(builtInSearch, filtered, match(filtered))->Unit(benchmark::kMillisecond);
