#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace vorn::TesseractEngine {

// What an engine object is loaded with; objects are only reused for the same configuration.
struct Configuration {
    std::string languages;
    bool usesLanguageCorrection = true;
    std::vector<std::string> customWords;

    std::string key() const;
};

// Idle engine objects by configuration, shared by the whole process. Loading the models takes a
// while, so objects are made on demand and kept. Any thread; one object serves one thread at a
// time, through a lease.
class EnginePool {
public:
    struct APIDeleter {
        void operator()(tesseract::TessBaseAPI* api) const;
    };
    using APIPtr = std::unique_ptr<tesseract::TessBaseAPI, APIDeleter>;

    // An object lent out; it returns to the pool, cleared, when the lease ends.
    class Lease {
    public:
        Lease(EnginePool& pool, std::string key, APIPtr api);
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = delete;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        tesseract::TessBaseAPI& operator*() const { return *m_api; }

    private:
        EnginePool& m_pool;
        std::string m_key;
        APIPtr m_api;
    };

    // The process's pool, never destroyed: a read abandoned at its time-out may still hand its
    // object back while the process exits. Its helper limit is one object per core.
    static EnginePool& shared();

    explicit EnginePool(std::size_t helperLimit);

    // An object for the configuration, loading a new one when none is idle. Always succeeds
    // (or throws internal_error when the models cannot load): every read needs one.
    Lease take(const Configuration& configuration);

    // An extra object for reading in parallel: an idle one, or a new one while fewer than the
    // helper limit exist for the configuration; none when the pool is at its limit, so helpers
    // never grow the process beyond one engine per core.
    std::optional<Lease> tryTake(const Configuration& configuration);

    std::size_t helperLimit() const { return m_helperLimit; }

    // Ends the idle objects; the pool's objects still lent out return later and stay.
    void endIdle();

private:
    void giveBack(const std::string& key, APIPtr api);
    Lease loaded(const Configuration& configuration, std::string key);

    const std::size_t m_helperLimit;
    std::mutex m_mutex;
    std::map<std::string, std::vector<APIPtr>> m_idle; // guarded by m_mutex
    std::map<std::string, std::size_t> m_made;         // objects loaded; guarded by m_mutex
};

} // namespace vorn::TesseractEngine
