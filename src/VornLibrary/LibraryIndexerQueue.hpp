#pragma once

#include "Platform/Concurrency/Detail/PostedCompletion.hpp"
#include "Platform/Concurrency/Strand.hpp"
#include "VornLibrary/LibraryIndexer.hpp"

#include <asio/awaitable.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {

// The indexer's recognition queue: its configuration, which jobs copy, and its state, touched
// only on `strand`. Jobs hold it weakly, so a job never keeps a released indexer's queue alive
// beyond its own last step.
struct LibraryIndexer::Queue {
    // One recognition job's end, which the next job and waitForPendingOCR wait for. Ending is
    // once only; a wait that starts after the end returns at once.
    class Job {
    public:
        void end();
        asio::awaitable<void> ended();

    private:
        std::mutex m_mutex;
        bool m_ended = false;                                      // guarded by m_mutex
        std::vector<platform::detail::PostedCompletion> m_waiters; // guarded by m_mutex
    };

    platform::Strand strand;
    asio::any_io_executor executor; // where jobs run
    std::shared_ptr<CaptureLibrary> library;
    std::shared_ptr<const TextRecognizing> recognizer;
    TextRecognitionOptions options;
    std::shared_ptr<const LibraryDocumentRendering> renderer;
    std::shared_ptr<spdlog::logger> logger;

    std::shared_ptr<Job> tail{};     // on strand: the job the next one waits for
    std::set<std::string> queued{};  // on strand: ids queued or running
    std::set<std::string> requeue{}; // on strand: ids to run once more after their job

    // On strand. At most one job per id: a second request while one is queued is dropped.
    void enqueue(const std::shared_ptr<Queue>& self, const std::string& id,
                 std::optional<std::vector<platform::Image>> keyframes);
    // On strand, as a job's last step.
    void finished(const std::shared_ptr<Queue>& self, const std::string& id);
};

} // namespace vorn
