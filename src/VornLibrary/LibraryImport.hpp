#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"
#include "VornLibrary/ArtifactOrigin.hpp"
#include "VornLibrary/LibraryActor.hpp"
#include "VornLibrary/LibraryItemKind.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

// A request to add one item to the Library. Ids are UUID texts (either case); the store keeps
// them upper-case. A plain value, built with designated initialisers and checked only by the
// store when it is added: absent optional fields, empty lists and `isFavorite` false make a
// complete request. An `ocrText` that is present, even empty, means the item is recognised
// already; absent, the indexer recognises it later.
struct LibraryImport {
    // The bytes of the file and its extension without the dot.
    struct Data {
        std::vector<std::uint8_t> bytes;
        std::string fileExtension;
    };
    // A file or document package to copy; the source stays.
    struct Copy {
        std::filesystem::path source;
    };
    // A file or document package to move into the Library.
    struct Move {
        std::filesystem::path source;
    };
    using Content = std::variant<Data, Copy, Move>;

    std::string id{};
    LibraryItemKind kind = LibraryItemKind::screenshot;
    Content content{};
    std::optional<platform::Image> thumbnailSource{};
    Date createdAt{};
    std::optional<PixelSize> pixelSize{};
    std::optional<double> durationSeconds{};
    std::optional<std::string> bundleIdentifier{};
    std::optional<std::string> appName{};
    std::optional<std::string> windowTitle{};
    std::optional<CaptureMetadata> metadata{};
    std::vector<std::string> tags{};
    bool isFavorite = false;
    std::vector<std::string> collectionIDs{};
    std::optional<std::string> ocrText{};
    std::optional<std::vector<RecognizedText>> ocrLines{};
    std::optional<std::filesystem::path> originalURL{};
    std::optional<ArtifactOrigin> origin{};
    LibraryActor actor{};
    std::optional<std::string> derivedFrom{};
    std::optional<std::string> note{};

    // The extension the content asks for, without the dot: the data's own, or the one of the
    // copied or moved path. Unchecked: the store's sanitiser decides what is used.
    static std::string wantedExtension(const Content& content) {
        if (const auto* data = std::get_if<Data>(&content)) return data->fileExtension;
        const auto& source = std::holds_alternative<Copy>(content) ? std::get<Copy>(content).source
                                                                   : std::get<Move>(content).source;
        const auto extension = source.extension().string();
        return extension.empty() ? extension : extension.substr(1);
    }
};

// New content for an item that stays itself (same id, creation time, names, tags and
// collections). A plain value. An absent thumbnail source leaves the item without a thumbnail;
// an absent pixel size, duration or original file keeps the stored one.
struct LibraryContentReplacement {
    LibraryItemKind kind = LibraryItemKind::screenshot;
    LibraryImport::Content content{};
    std::optional<platform::Image> thumbnailSource{};
    std::optional<PixelSize> pixelSize{};
    std::optional<double> durationSeconds{};
    std::optional<std::filesystem::path> originalURL{};
};

} // namespace vorn
