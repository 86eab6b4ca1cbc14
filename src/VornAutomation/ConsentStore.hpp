#pragma once

#include "VornAutomation/ConsentPolicy.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace vorn {

namespace platform {
class UserFolders;
}

// Keeps the consent decisions in one owner-only file and holds the one shared copy of them.
// Reading never fails: a missing file is an empty policy, and an unreadable or damaged one is
// moved aside to "<file>.corrupt" and the store starts empty. Once a policy is cached the file is
// not read again until invalidate(). Its operations are short and run one at a time under its
// lock, so callers on any thread see every change whole and two updates never interleave.
class ConsentStore {
public:
    using Change = std::function<void(ConsentPolicy&)>;

    // Touches nothing on disk.
    explicit ConsentStore(std::filesystem::path fileURL);

    // agent-consent.json in the support folder.
    static std::filesystem::path defaultFileURL(const platform::UserFolders& folders);

    const std::filesystem::path& fileURL() const { return m_fileURL; }

    // The cached policy, loading it first when none is cached. Never fails.
    std::shared_ptr<const ConsentPolicy> policy();

    // Applies the change to a copy, writes the copy atomically and caches it; returns it. The
    // change must not fail. A failed write throws VornError (io_error; internal_error when the
    // policy cannot be encoded) and leaves the cache and the file as they were.
    std::shared_ptr<const ConsentPolicy> update(const Change& change);

    // Forgets the cached policy, so the next call reads the file again.
    void invalidate();

private:
    std::shared_ptr<const ConsentPolicy> cachedOrLoaded(); // under m_mutex
    ConsentPolicy load() const;
    void moveAside() const;
    void save(const ConsentPolicy& policy) const;

    const std::filesystem::path m_fileURL;
    std::mutex m_mutex;
    std::shared_ptr<const ConsentPolicy> m_cached; // under m_mutex
};

} // namespace vorn
