#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <filesystem>
#include <vector>

namespace vorn {

// Turns a document package into pixels for the Library: its canvas with the markup drawn. The
// app supplies the live form; the Library only calls it, from any thread and several calls at
// once, so an implementation must allow that. Failures are the renderer's own exceptions.
class LibraryDocumentRendering {
public:
    struct CoveredRendering {
        platform::Image image;
        std::vector<PixelRect> covered; // where the markup lies on the image
    };

    virtual ~LibraryDocumentRendering() = default;

    virtual platform::Image renderDocument(const std::filesystem::path& package) const = 0;
    // By default the plain rendering with nothing marked as covered.
    virtual CoveredRendering
    renderDocumentCoveringAreas(const std::filesystem::path& package) const {
        return {renderDocument(package), {}};
    }
};

} // namespace vorn
