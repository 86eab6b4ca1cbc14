#include "VornLibrary/LibraryTokenizer.hpp"

#include "Platform/SQL/FTS5.hpp"
#include "Platform/SQL/SQLConnection.hpp"
#include "Platform/SQL/SQLError.hpp"
#include "VornLibrary/ScriptSegmentation.hpp"

#include <sqlite3.h>

#include <memory>
#include <new>
#include <string>

namespace vorn {

namespace {

using TokenCallback = int (*)(void*, int, const char*, int, int, int);

// What FTS5 hands to xCreate: the connection, whose FTS5 finds the built-in tokenizers.
struct Registration {
    sqlite3* db;
    fts5_api* api;
};

// One tokenizer object as FTS5 keeps it, between xCreate and xDelete.
struct Tokenizer {
    Tokenizer() = default;
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;
    ~Tokenizer() {
        if (wrapped) wrappedMethods.xDelete(wrapped);
        if (stemmer) stemmerMethods.xDelete(stemmer);
    }

    fts5_tokenizer wrappedMethods{};
    Fts5Tokenizer* wrapped = nullptr; // unicode61: the tokens themselves
    fts5_tokenizer stemmerMethods{};
    Fts5Tokenizer* stemmer = nullptr; // porter over ascii: stems only
};

// One xTokenize call.
struct Run {
    Tokenizer* tokenizer;
    void* context;
    int flags;
    TokenCallback callback;
    std::string stem; // scratch for the stemmer's first token
    bool stemFound = false;
};

int createInner(fts5_api* api, const char* name, const char** arguments, int count,
                fts5_tokenizer& methods, Fts5Tokenizer*& made) {
    void* userData = nullptr;
    const int found = api->xFindTokenizer(api, name, &userData, &methods);
    if (found != SQLITE_OK) return found;
    return methods.xCreate(userData, arguments, count, &made);
}

int create(void* context, const char** /*arguments*/, int /*count*/, Fts5Tokenizer** out) {
    const auto& registration = *static_cast<Registration*>(context);
    try {
        platform::checkFTS5(registration.db);
        auto made = std::make_unique<Tokenizer>();
        // SQLite 3.40's unicode61 counts the skin-tone modifiers (U+1F3FB to U+1F3FF) as
        // token characters. Named as separators they split off, so that a toned emoji is
        // indexed and searched as its base, and a search finds every tone.
        const char* wrappedArguments[] = {
            "remove_diacritics", "2",
            "categories",        "L* N* Co M* So",
            "separators",        "\U0001F3FB\U0001F3FC\U0001F3FD\U0001F3FE\U0001F3FF"};
        int result = createInner(registration.api, "unicode61", wrappedArguments, 6,
                                 made->wrappedMethods, made->wrapped);
        if (result != SQLITE_OK) return result;
        const char* stemmerArguments[] = {"ascii"};
        result = createInner(registration.api, "porter", stemmerArguments, 1, made->stemmerMethods,
                             made->stemmer);
        if (result != SQLITE_OK) return result;
        *out = reinterpret_cast<Fts5Tokenizer*>(made.release());
        return SQLITE_OK;
    } catch (const platform::SQLError& error) {
        return error.extendedCode();
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    }
}

void destroy(Fts5Tokenizer* tokenizer) { delete reinterpret_cast<Tokenizer*>(tokenizer); }

int keepFirstStem(void* context, int /*flags*/, const char* token, int size, int, int) {
    auto& run = *static_cast<Run*>(context);
    if (!run.stemFound) {
        run.stem.assign(token, static_cast<std::size_t>(size));
        run.stemFound = true;
    }
    return SQLITE_OK;
}

// The stem lands in run.stem: porter's first token, or the segment itself when it gives none.
int computeStem(Run& run, std::string_view segment) {
    run.stemFound = false;
    const int result = run.tokenizer->stemmerMethods.xTokenize(
        run.tokenizer->stemmer, &run, FTS5_TOKENIZE_QUERY, segment.data(),
        static_cast<int>(segment.size()), keepFirstStem);
    if (result != SQLITE_OK) return result;
    if (!run.stemFound) run.stem.assign(segment);
    return SQLITE_OK;
}

int handOn(Run& run, int flags, std::string_view token, int start, int end) {
    return run.callback(run.context, flags, token.data(), static_cast<int>(token.size()), start,
                        end);
}

int acceptSegment(Run& run, std::string_view segment, int flags, int start, int end) {
    if ((run.flags & FTS5_TOKENIZE_QUERY) == 0) {
        // Documents: the text as written, then its stem at the same position.
        if (const int result = handOn(run, flags, segment, start, end); result != SQLITE_OK)
            return result;
        if (const int result = computeStem(run, segment); result != SQLITE_OK) return result;
        if (run.stem == segment) return SQLITE_OK;
        return handOn(run, flags | FTS5_TOKEN_COLOCATED, run.stem, start, end);
    }
    if ((run.flags & FTS5_TOKENIZE_PREFIX) != 0) return handOn(run, flags, segment, start, end);
    if (const int result = computeStem(run, segment); result != SQLITE_OK) return result;
    return handOn(run, flags, run.stem, start, end);
}

int accept(void* context, int flags, const char* text, int size, int start, int end) {
    auto& run = *static_cast<Run*>(context);
    const std::string_view token(text, static_cast<std::size_t>(size));
    try {
        // Most tokens need no cutting: one scan, and the token goes on as it is.
        if (!ScriptSegmentation::needsSegmenting(token))
            return acceptSegment(run, token, flags, start, end);
        for (const auto& segment : ScriptSegmentation::segments(token))
            if (const int result = acceptSegment(run, segment, flags, start, end);
                result != SQLITE_OK)
                return result;
        return SQLITE_OK;
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    } catch (const std::exception&) {
        return SQLITE_ERROR;
    }
}

int tokenize(Fts5Tokenizer* object, void* context, int flags, const char* text, int size,
             TokenCallback callback) {
    auto* tokenizer = reinterpret_cast<Tokenizer*>(object);
    Run run{tokenizer, context, flags, callback, {}, false};
    return tokenizer->wrappedMethods.xTokenize(tokenizer->wrapped, &run, flags, text, size, accept);
}

void forgetRegistration(void* registration) { delete static_cast<Registration*>(registration); }

} // namespace

void LibraryTokenizer::checkFTS5(platform::SQLConnection& db) { platform::checkFTS5(db.handle()); }

void LibraryTokenizer::registerOn(platform::SQLConnection& db) { registerOn(db.handle()); }

void LibraryTokenizer::registerOn(sqlite3* db) {
    platform::checkFTS5(db);
    fts5_api* api = platform::fts5API(db);
    auto registration = std::make_unique<Registration>(Registration{db, api});
    fts5_tokenizer methods{create, destroy, tokenize};
    const std::string registeredName(name);
    const int result = api->xCreateTokenizer(api, registeredName.c_str(), registration.get(),
                                             &methods, forgetRegistration);
    // FTS5 owns the registration once it took it; on failure it never did.
    if (result != SQLITE_OK) throw platform::SQLError(result, sqlite3_errstr(result));
    registration.release();
}

} // namespace vorn
