#pragma once

// A Library with an indexer over a scripted recogniser: each image's width picks the text it
// "reads", calls are recorded in order, and a test may hold a call until it lets it go.

#include "LibraryStoreFixture.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornLibrary/LibraryIndexer.hpp"
#include "VornVision/Text/TextRecognizing.hpp"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

namespace vorn::test {

class ScriptedRecognizer final : public TextRecognizing {
public:
    asio::awaitable<std::vector<RecognizedText>> recognize(platform::Image image,
                                                           TextRecognitionOptions) const override {
        const int width = image.width();
        std::function<void(int)> hook;
        std::string text;
        {
            std::unique_lock lock(m_mutex);
            m_calls.push_back(width);
            maxActive = std::max(maxActive, ++m_active);
            hook = onRecognize;
            if (const auto found = texts.find(width); found != texts.end()) text = found->second;
        }
        struct Leave {
            const ScriptedRecognizer* self;
            ~Leave() {
                std::lock_guard lock(self->m_mutex);
                --self->m_active;
            }
        } leave{this};
        if (hook) hook(width);
        std::vector<RecognizedText> lines;
        if (!text.empty())
            lines.push_back(
                {.string = text, .confidence = 1, .boundingBox = {0, 0, 10, 10}, .words = {}});
        co_return lines;
    }

    std::vector<int> calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    std::map<int, std::string> texts;     // set before use
    std::function<void(int)> onRecognize; // set before use; may block or throw
    mutable int maxActive = 0;            // guarded by m_mutex

private:
    mutable std::mutex m_mutex;
    mutable std::vector<int> m_calls; // guarded by m_mutex
    mutable int m_active = 0;         // guarded by m_mutex
};

// Holds the recogniser's calls for chosen widths until released.
class Gate {
public:
    void wait() {
        std::unique_lock lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
    }
    void waitUntilEntered() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_entered; });
    }
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false; // guarded by m_mutex
    bool m_open = false;    // guarded by m_mutex
};

class LibraryIndexerFixture : public LibraryStoreFixture {
protected:
    ~LibraryIndexerFixture() override {
        if (indexer) wait(indexer->waitForPendingOCR());
        indexer.reset();
    }

    LibraryIndexer& makeIndexer(std::shared_ptr<const LibraryDocumentRendering> renderer = nullptr,
                                ImageFormat format = ImageFormat::png) {
        if (!library) open();
        // The fixture owns the store and outlives every job: the destructor waits for them.
        std::shared_ptr<CaptureLibrary> shared(library.get(), [](CaptureLibrary*) {});
        indexer = std::make_unique<LibraryIndexer>(shared, recognizer, TextRecognitionOptions{},
                                                   work.executor(), format, renderer);
        return *indexer;
    }

    static platform::Image blankImage(int width, int height = 8) {
        return platform::Image(width, height, platform::PixelFormat::argb32Premultiplied);
    }

    static LibraryCapture capture(int width, int secondsLater = 0) {
        auto metadata =
            CaptureMetadata::file("/nowhere/capture.png", PixelSize{width, 8},
                                  Date(std::chrono::seconds(1'772'700'000 + secondsLater)));
        return LibraryCapture{.image = blankImage(width), .metadata = metadata};
    }

    // A real PNG of the given width, for store-level additions the queue will decode.
    static LibraryImport pngImport(int width, int secondsLater = 0) {
        auto import = screenshot();
        import.content = LibraryImport::Data{
            ImageCodec::encode(blankImage(width), ImageEncodeOptions::png(1)), "png"};
        import.createdAt = Date(std::chrono::seconds(1'772'700'000 + secondsLater));
        return import;
    }

    std::shared_ptr<ScriptedRecognizer> recognizer = std::make_shared<ScriptedRecognizer>();
    std::unique_ptr<LibraryIndexer> indexer;
};

} // namespace vorn::test
