#pragma once

#include "Platform/Concurrency/Strand.hpp"
#include "Platform/Image/Image.hpp"
#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Image/ImageFormat.hpp"
#include "VornLibrary/LibraryDocumentRendering.hpp"
#include "VornLibrary/LibraryItem.hpp"
#include "VornVision/Text/TextRecognitionOptions.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog {
class logger;
}

namespace vorn {

class CaptureLibrary;
class TextRecognizing;

// A still capture to add. Every field is the caller's to give.
struct LibraryCapture {
    platform::Image image;                              // the thumbnail source and the pixel size
    CaptureMetadata metadata;                           // capturedAt is the creation time
    LibraryItemKind kind = LibraryItemKind::screenshot; // a document package overrides it
    std::optional<std::filesystem::path> savedFileURL{};
    std::optional<std::string> appName{};
    std::optional<std::string> windowTitle{};
    std::vector<std::string> tags{};
    std::optional<std::string> id{}; // none: a new random id
    std::optional<ArtifactOrigin> origin{};
    LibraryActor actor{};
    std::optional<std::filesystem::path> packageURL{}; // a document package it was saved as
};

// A finished recording (a video, or an animated GIF made from one) to add.
struct LibraryRecording {
    std::filesystem::path videoURL;
    bool moveFile = false;                    // false: copied, and the path kept as original
    std::vector<platform::Image> keyframes{}; // recognised in order; the first is the thumbnail
    double durationSeconds = 0;
    PixelSize pixelSize{};
    Date createdAt{};
    std::optional<CaptureMetadata> metadata{};
    std::optional<std::string> bundleIdentifier{};
    std::optional<std::string> appName{};
    std::optional<std::string> windowTitle{};
    LibraryItemKind kind = LibraryItemKind::recording; // gif stays gif, anything else a recording
    std::optional<platform::Image> thumbnail{};        // used without keyframes
    std::vector<std::filesystem::path> existingOriginals{}; // earlier paths of this recording
    std::optional<std::string> id{};
    std::optional<ArtifactOrigin> origin{};
    LibraryActor actor{};
    std::optional<std::string> derivedFrom{};
};

// Turns finished captures into Library items and recognises their text in the background.
// Recognition jobs run strictly one at a time, in the order they were queued, on the given
// executor; each stores its result only while the item's revision is still the one it read, so
// text of replaced content is dropped. Releasing the indexer cancels no job: queued jobs still
// run and store their results. The queue's state lives on the indexer's strand; every member
// may be called from any task.
class LibraryIndexer {
public:
    LibraryIndexer(std::shared_ptr<CaptureLibrary> library,
                   std::shared_ptr<const TextRecognizing> recognizer,
                   TextRecognitionOptions ocrOptions, asio::any_io_executor executor,
                   ImageFormat encodeFormat = ImageFormat::png,
                   std::shared_ptr<const LibraryDocumentRendering> documentRenderer = nullptr);
    ~LibraryIndexer();
    LibraryIndexer(const LibraryIndexer&) = delete;
    LibraryIndexer& operator=(const LibraryIndexer&) = delete;

    CaptureLibrary& library() const { return *m_library; }
    ImageFormat encodeFormat() const { return m_encodeFormat; }

    // Stores the capture (copying a saved package or file that still exists, else encoding the
    // image) and queues its recognition. Throws the encoder's or the store's VornError, in which
    // case nothing is queued.
    asio::awaitable<LibraryItem> index(LibraryCapture capture);

    // Adds a recording, or returns the item that already stands for it: the one with its id,
    // or one at an earlier path of it created within a millisecond of it. Its key frames are
    // recognised; without any, its recognition is skipped. Throws the store's VornError, or
    // invalid_argument when its id names an item of another kind.
    asio::awaitable<LibraryItem> indexRecording(LibraryRecording recording);

    // Adds a copy of a file or document package, which stays untouched, as a new item of the
    // kind its extension names. The creation time is the given one, else the file's birth
    // time, else now. An image file that cannot be decoded is refused with the decoder's
    // VornError and nothing is added; a package that names an item gets the new item's id.
    asio::awaitable<LibraryItem> importFile(std::filesystem::path file,
                                            std::optional<Date> createdAt,
                                            std::vector<std::string> tags,
                                            std::optional<platform::Image> poster);

    // Asks for one more recognition: queued at once, or once more after the running job.
    asio::awaitable<void> reindex(std::string id);
    // Queues the oldest pending items not queued yet (at least one is read); the number queued.
    // 0 when the Library cannot be read.
    asio::awaitable<std::int64_t> resumePendingOCR(std::int64_t limit);
    // Returns once no job is queued or running, jobs queued meanwhile included.
    asio::awaitable<void> waitForPendingOCR();
    // Items queued or running.
    asio::awaitable<std::int64_t> queuedOCRCount();

    // The kind a file's extension (without the dot) names, by extension alone, ignoring case.
    static LibraryItemKind kind(std::string_view fileExtension);
    // The plain pixels of an item file: the decoded image (a GIF's first frame), or a package's
    // original image. Throws VornError; a recording has none.
    static platform::Image previewImage(const std::filesystem::path& file, LibraryItemKind kind);
    // The pixels as shown: a document rendered with its markup, everything else as previewImage.
    static platform::Image stillImage(const std::filesystem::path& file, LibraryItemKind kind,
                                      const LibraryDocumentRendering* renderer);

    // The work of one job; uses only its arguments and never throws.
    static asio::awaitable<void> runOCR(std::string id,
                                        std::optional<std::vector<platform::Image>> keyframes,
                                        std::shared_ptr<CaptureLibrary> library,
                                        std::shared_ptr<const TextRecognizing> recognizer,
                                        TextRecognitionOptions options,
                                        std::shared_ptr<const LibraryDocumentRendering> renderer,
                                        std::shared_ptr<spdlog::logger> logger);

    struct Queue;

private:
    // Queues recognition of a new item (with a recording's key frames) from the strand.
    asio::awaitable<void> enqueue(std::string id,
                                  std::optional<std::vector<platform::Image>> keyframes);

    std::shared_ptr<CaptureLibrary> m_library;
    ImageFormat m_encodeFormat;
    asio::any_io_executor m_executor;
    std::shared_ptr<Queue> m_queue;
};

} // namespace vorn
