#include "VornLibrary/LibraryIndexer.hpp"

#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornDocument/Document/VornPackage.hpp"
#include "VornLibrary/CaptureLibrary.hpp"
#include "VornLibrary/LibraryImport.hpp"
#include "VornLibrary/LibraryIndexerQueue.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace vorn {

namespace {

bool exists(const std::optional<std::filesystem::path>& path) {
    std::error_code error;
    return path && std::filesystem::exists(*path, error);
}

} // namespace

LibraryIndexer::LibraryIndexer(std::shared_ptr<CaptureLibrary> library,
                               std::shared_ptr<const TextRecognizing> recognizer,
                               TextRecognitionOptions ocrOptions, asio::any_io_executor executor,
                               ImageFormat encodeFormat,
                               std::shared_ptr<const LibraryDocumentRendering> documentRenderer)
    : m_library(std::move(library)),
      m_encodeFormat(isEncodable(encodeFormat) ? encodeFormat : ImageFormat::png),
      m_executor(executor),
      m_queue(std::make_shared<Queue>(Queue{.strand = platform::makeStrand(executor),
                                            .executor = executor,
                                            .library = m_library,
                                            .recognizer = std::move(recognizer),
                                            .options = std::move(ocrOptions),
                                            .renderer = std::move(documentRenderer),
                                            .logger = VornLog::logger("VornLibrary")})) {}

LibraryIndexer::~LibraryIndexer() = default;

asio::awaitable<LibraryItem> LibraryIndexer::index(LibraryCapture capture) {
    LibraryItemKind kind = capture.kind;
    LibraryImport::Content content;
    if (exists(capture.packageURL)) {
        kind = LibraryItemKind::document;
        content = LibraryImport::Copy{*capture.packageURL};
    } else if (exists(capture.savedFileURL)) {
        content = LibraryImport::Copy{*capture.savedFileURL};
    } else {
        const double scale = capture.metadata.scale > 0 ? capture.metadata.scale : 1.0;
        const ImageEncodeOptions options{m_encodeFormat, 0.9, scale, ImageMetadataPolicy::strip};
        // A large capture encodes slowly: off the caller's and the queue's way.
        auto encode = [](platform::Image image,
                         ImageEncodeOptions with) -> asio::awaitable<std::vector<std::uint8_t>> {
            co_return ImageCodec::encode(image, with);
        };
        auto bytes = co_await platform::runOn<std::vector<std::uint8_t>>(
            platform::makeStrand(m_executor), encode(capture.image, options));
        content = LibraryImport::Data{std::move(bytes), std::string(fileExtension(m_encodeFormat))};
    }
    LibraryImport import{
        .id = capture.id.value_or(SecureRandom::uuid()),
        .kind = kind,
        .content = std::move(content),
        .thumbnailSource = capture.image,
        .createdAt = capture.metadata.capturedAt,
        .pixelSize = PixelSize{capture.image.width(), capture.image.height()},
        .appName = capture.appName,
        .windowTitle = capture.windowTitle,
        .metadata = capture.metadata,
        .tags = capture.tags,
        .originalURL = capture.savedFileURL,
        .origin = capture.origin,
        .actor = capture.actor,
    };
    auto item = co_await m_library->add(std::move(import));
    co_await enqueue(item.id, std::nullopt);
    co_return item;
}

LibraryItemKind LibraryIndexer::kind(std::string_view fileExtension) {
    std::string lowered(fileExtension);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lowered == VornPackage::pathExtension || lowered == VornPackage::legacyPathExtension)
        return LibraryItemKind::document;
    if (lowered == "gif") return LibraryItemKind::gif;
    if (lowered == "mp4" || lowered == "mov" || lowered == "m4v") return LibraryItemKind::recording;
    return LibraryItemKind::screenshot;
}

platform::Image LibraryIndexer::previewImage(const std::filesystem::path& file,
                                             LibraryItemKind kind) {
    switch (kind) {
    case LibraryItemKind::screenshot:
    case LibraryItemKind::gif:
        return ImageCodec::decode(file, true);
    case LibraryItemKind::recording:
        throw VornError::unsupported(StringCatalogue::text(strings::libraryRecordingHasNoStill));
    case LibraryItemKind::document:
        break;
    }
    for (const auto format : VornPackage::OriginalImage::allFormats) {
        const auto original = file / VornPackage::OriginalImage::fileName(format);
        std::error_code error;
        if (std::filesystem::is_regular_file(original, error))
            return ImageCodec::decode(original, true);
    }
    throw VornError::invalidArgument(StringCatalogue::text(strings::libraryPackageHasNoOriginal));
}

platform::Image LibraryIndexer::stillImage(const std::filesystem::path& file, LibraryItemKind kind,
                                           const LibraryDocumentRendering* renderer) {
    if (kind != LibraryItemKind::document) return previewImage(file, kind);
    if (renderer == nullptr)
        throw VornError::unsupported(StringCatalogue::text(strings::libraryDocumentsNotRenderable));
    return renderer->renderDocument(file);
}

} // namespace vorn
