#include "VornAnnotate/AnnotationInput.hpp"

#include "Platform/Folders/WholeFile.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Document/DocumentMigrator.hpp"
#include "VornVision/Anchors/AnchorResolver.hpp"

#include <array>
#include <limits>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace vorn {

namespace {

// The containers that can hold an animation; a multi-page TIFF or a HEIC holding several
// stills is not one.
constexpr std::array<std::string_view, 4> animatedTypes{"com.compuserve.gif", "public.png",
                                                        "org.webmproject.webp", "public.heics"};

std::string pathText(const std::filesystem::path& path) { return path.string(); }

} // namespace

AnnotationInput::AnnotationInput(platform::Image inputImage,
                                 std::optional<CaptureMetadata> inputMetadata,
                                 std::optional<Document> inputDocument,
                                 std::optional<VornPackage::OriginalImage> inputOriginal,
                                 std::optional<std::vector<RecognizedText>> inputLines,
                                 std::map<std::string, Bytes> inputAssetData)
    : image(std::move(inputImage)), metadata(std::move(inputMetadata)),
      baseDocument(std::move(inputDocument)), originalData(std::move(inputOriginal)),
      lines(std::move(inputLines)), assetData(std::move(inputAssetData)),
      assets(decodeAssets(assetData)) {}

bool AnnotationInput::isPackage(const std::filesystem::path& path) {
    if (!VornPackage::isPackagePath(path)) return false;
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

AnnotationInput AnnotationInput::load(const std::filesystem::path& path, bool editedDocument) {
    const auto text = pathText(path);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::annotationInputMissing, {{"path", text}}));
    if (std::filesystem::is_directory(status)) {
        if (!VornPackage::isPackagePath(path))
            throw VornError::invalidArgument(
                StringCatalogue::text(strings::annotationInputFolder, {{"path", text}}));
        // Hand-edited documents are read as strictly as stored ones: the package reader has
        // no lenient form, so there are no repair notes to carry.
        (void)editedDocument;
        auto input = load(VornPackage::read(path, DocumentMigrator::standard()));
        input.sourcePath = text;
        return input;
    }
    const auto unreadable = [&] {
        return VornError::invalidArgument(
            StringCatalogue::text(strings::annotationInputUnreadable, {{"path", text}}));
    };
    if (::access(path.c_str(), R_OK) != 0) throw unreadable();
    std::string bytes;
    try {
        bytes = platform::readWholeFile(path, std::numeric_limits<std::uintmax_t>::max());
    } catch (const std::exception&) {
        throw unreadable();
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return load(std::span<const std::uint8_t>(data, bytes.size()), text);
}

AnnotationInput AnnotationInput::load(const VornPackage& package) {
    platform::Image image;
    try {
        image = ImageCodec::decode(package.original.data, true);
    } catch (const VornError&) {
        throw VornError::imageDecodeFailed(
            StringCatalogue::text(strings::annotationPackageOriginalUndecodable));
    }
    std::optional<std::vector<RecognizedText>> lines;
    if (package.ocrJSON) {
        try {
            const auto& ocr = *package.ocrJSON;
            lines = AnchorResolver::decodeOCR(
                std::string_view(reinterpret_cast<const char*>(ocr.data()), ocr.size()));
        } catch (const VornError&) {
            // An unreadable OCR file only means the text is read again when it is needed.
        }
    }
    std::optional<CaptureMetadata> metadata;
    if (package.document.source) metadata = package.document.source->capture;
    return AnnotationInput(std::move(image), std::move(metadata), package.document,
                           package.original, std::move(lines), package.assets);
}

AnnotationInput AnnotationInput::load(std::span<const std::uint8_t> imageData,
                                      const std::string& path) {
    platform::Image image;
    try {
        image = ImageCodec::decode(imageData, true);
    } catch (const VornError&) {
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::annotationInputNotAnImage,
                                  {{"path", path}, {"product", ProductIdentity::name()}}));
    }
    AnnotationInput input(std::move(image));
    input.sourcePath = path;
    input.animatedFrameCount = animationFrameCount(imageData);
    std::optional<double> dpi;
    try {
        dpi = ImageCodec::inspect(imageData).dpi;
    } catch (const VornError&) {
    }
    input.fileScale = ImageCodec::pointScale(dpi, std::filesystem::path(path).stem().string());
    return input;
}

std::optional<std::int64_t>
AnnotationInput::animationFrameCount(std::span<const std::uint8_t> data) {
    ImageInfo info;
    try {
        info = ImageCodec::inspect(data);
    } catch (const VornError&) {
        return std::nullopt;
    }
    if (info.frameCount < 2) return std::nullopt;
    for (const auto type : animatedTypes)
        if (info.typeIdentifier == type) return info.frameCount;
    return std::nullopt;
}

std::map<std::string, platform::Image>
AnnotationInput::decodeAssets(const std::map<std::string, Bytes>& assetData) {
    std::map<std::string, platform::Image> assets;
    for (const auto& [name, bytes] : assetData) {
        try {
            assets.emplace(VornPackage::assetReference(name), ImageCodec::decode(bytes, true));
        } catch (const VornError&) {
            // Kept as bytes only: the package still carries it, the render reports it missing.
        }
    }
    return assets;
}

} // namespace vorn
