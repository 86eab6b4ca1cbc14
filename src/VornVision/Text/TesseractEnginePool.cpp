#include "VornVision/Text/TesseractEnginePool.hpp"

#include "VornCore/VornError.hpp"

#include <tesseract/baseapi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace vorn::TesseractEngine {

namespace {

// The engine reads its thread limit for OpenMP when it first runs; one thread per object keeps
// parallel reads from multiplying threads. Effective when nothing has started OpenMP before.
void limitEngineThreads() {
    static std::once_flag once;
    std::call_once(once, [] { ::setenv("OMP_THREAD_LIMIT", "1", 0); });
}

EnginePool::APIPtr makeAPI(const Configuration& configuration) {
    limitEngineThreads();
    std::vector<std::string> names{"debug_file"};
    std::vector<std::string> values{"/dev/null"};
    if (!configuration.usesLanguageCorrection) {
        names.insert(names.end(), {"load_system_dawg", "load_freq_dawg"});
        values.insert(values.end(), {"0", "0"});
    }
    std::string wordsFile;
    if (!configuration.customWords.empty()) {
        char path[] = "/tmp/kivvo-ocr-words-XXXXXX";
        const int fd = ::mkstemp(path);
        if (fd < 0) throw VornError::internalError("could not write the custom words");
        wordsFile = path;
        std::string content;
        for (const auto& word : configuration.customWords) content += word + '\n';
        const bool written =
            ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        ::close(fd);
        if (!written) {
            std::filesystem::remove(wordsFile);
            throw VornError::internalError("could not write the custom words");
        }
        names.emplace_back("user_words_file");
        values.push_back(wordsFile);
    }
    EnginePool::APIPtr api(new tesseract::TessBaseAPI());
    const int status = api->Init(nullptr, configuration.languages.c_str(), tesseract::OEM_LSTM_ONLY,
                                 nullptr, 0, &names, &values, false);
    if (!wordsFile.empty()) std::filesystem::remove(wordsFile); // read during Init
    if (status != 0) throw VornError::internalError("the text engine could not load its models");
    return api;
}

} // namespace

std::string Configuration::key() const {
    std::string out = languages + (usesLanguageCorrection ? "|c|" : "|n|");
    for (const auto& word : customWords) out += word + '\n';
    return out;
}

void EnginePool::APIDeleter::operator()(tesseract::TessBaseAPI* api) const {
    api->End();
    delete api;
}

EnginePool::Lease::Lease(EnginePool& pool, std::string key, APIPtr api)
    : m_pool(pool), m_key(std::move(key)), m_api(std::move(api)) {}

EnginePool::Lease::~Lease() {
    if (m_api) m_pool.giveBack(m_key, std::move(m_api));
}

EnginePool& EnginePool::shared() {
    static auto* pool =
        new EnginePool(std::max<std::size_t>(std::thread::hardware_concurrency(), 1));
    return *pool;
}

EnginePool::EnginePool(std::size_t helperLimit)
    : m_helperLimit(std::max<std::size_t>(helperLimit, 1)) {}

EnginePool::Lease EnginePool::take(const Configuration& configuration) {
    auto key = configuration.key();
    {
        std::lock_guard lock(m_mutex);
        auto& idle = m_idle[key];
        if (!idle.empty()) {
            auto api = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(key), std::move(api));
        }
        ++m_made[key];
    }
    return loaded(configuration, std::move(key));
}

std::optional<EnginePool::Lease> EnginePool::tryTake(const Configuration& configuration) {
    auto key = configuration.key();
    {
        std::lock_guard lock(m_mutex);
        auto& idle = m_idle[key];
        if (!idle.empty()) {
            auto api = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(key), std::move(api));
        }
        auto& made = m_made[key];
        if (made >= m_helperLimit) return std::nullopt;
        ++made;
    }
    return loaded(configuration, std::move(key));
}

EnginePool::Lease EnginePool::loaded(const Configuration& configuration, std::string key) {
    // Loading the models takes a while: never under the lock.
    APIPtr api;
    try {
        api = makeAPI(configuration);
    } catch (...) {
        std::lock_guard lock(m_mutex);
        --m_made[key];
        throw;
    }
    // The engine's own caches are statics made during the first load, and their destructors
    // report objects still in use through other statics that may already be gone. Ending the
    // idle objects first, at exit, leaves nothing in use; registering after that first load
    // makes this run before those statics are destroyed.
    static std::once_flag endAtExit;
    std::call_once(endAtExit, [] { std::atexit([] { shared().endIdle(); }); });
    return Lease(*this, std::move(key), std::move(api));
}

void EnginePool::endIdle() {
    std::map<std::string, std::vector<APIPtr>> ending;
    {
        std::lock_guard lock(m_mutex);
        ending.swap(m_idle);
    }
}

void EnginePool::giveBack(const std::string& key, APIPtr api) {
    api->Clear();
    std::lock_guard lock(m_mutex);
    m_idle[key].push_back(std::move(api));
}

} // namespace vorn::TesseractEngine
