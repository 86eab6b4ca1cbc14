#pragma once

#include "Platform/Image/Image.hpp"
#include "VornAutomation/Redaction.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Canvas/CanvasSubject.hpp"
#include "VornDocument/Canvas/SubjectRequest.hpp"
#include "VornDocument/Document/Document.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {

// Lifts the subject of an image off its background for a spec that asks for it. The
// annotation engine holds one and only calls remove(); every implementation must allow
// several calls at once from any thread.
class BackgroundRemover {
public:
    // What one lift found. A plain value.
    struct Outcome {
        CanvasSubject::Method method = CanvasSubject::Method::subject;
        std::optional<std::vector<std::uint8_t>> mask{}; // 8-bit grey, one byte per pixel
        std::int64_t width = 0;                          // of the mask
        std::int64_t height = 0;
        std::optional<PixelRect> bounds{}; // of the lifted subject, in input pixels
        double coverage = 0;
        std::optional<std::vector<int>> instances{};
        std::optional<int> found{};
        std::optional<double> tolerance{};
        std::optional<RGBAColor> color{};
        CanvasSubject::Edge edge = CanvasSubject::Edge::soft;
        std::optional<std::string> note{};
        std::vector<AnnotationWarning> warnings{};

        bool operator==(const Outcome&) const = default;

        // The mask as a grey PNG; none without a mask. Throws internal_error "Could not make
        // the subject mask" for mask bytes that make no grey image, and the encoder's error.
        std::optional<std::vector<std::uint8_t>> maskPNG() const;
        // The canvas subject of this outcome; the mask reference is dropped for a subject
        // that was already transparent.
        CanvasSubject subject(std::optional<std::string> maskAsset) const;
    };

    virtual ~BackgroundRemover() = default;

    // The subject of the image, searched inside `region` when given. Throws no_subject_found
    // when nothing looks like a subject, or another VornError.
    virtual asio::awaitable<Outcome> remove(platform::Image image, SubjectRequest request,
                                            std::optional<PixelRect> region,
                                            std::optional<std::vector<int>> instances) const = 0;

    // "subject-mask.png", else "subject-mask-<n>.png" for the smallest free n from 2.
    static std::string maskAssetName(const std::set<std::string>& taken);
    // The outcome's bounds grown by 2% of their longer side (at least 2 pixels), mapped into
    // the cut image and kept inside the canvas; none when nothing is left.
    static std::optional<PixelRect> trimmedCrop(const Outcome& outcome, const Document& document);
};

// A remover for builds without background removal: every request finds no subject, so a spec
// that asks for a lift is delivered without one and with a warning saying so.
class UnavailableBackgroundRemover final : public BackgroundRemover {
public:
    asio::awaitable<Outcome> remove(platform::Image image, SubjectRequest request,
                                    std::optional<PixelRect> region,
                                    std::optional<std::vector<int>> instances) const override;
};

} // namespace vorn
