#pragma once

// Golden renders of whole documents. Header-only; a suite using it links VornRender and, through
// ImageCompare.hpp, Cairo.

#include "Support/ImageCompare.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornRender/DocumentRenderer.hpp"
#include "VornRender/RenderTypes.hpp"

#include <gtest/gtest.h>

#include <source_location>
#include <string>

namespace vorn::test {

// Renders `document` over `original` without an anchor resolver, expects every item drawn and
// no warning, and compares the image with the golden PNG `name` as expectMatchesGolden does
// (KIVVO_UPDATE_GOLDEN=1 rewrites it). Returns the result for any further checks.
inline RenderResult expectRenderMatchesGolden(
    const Document& document, const platform::Image& original, const std::string& name,
    const RenderOptions& options = RenderOptions::editor(), int tolerance = 2,
    int allowedPixels = 0, const std::source_location where = std::source_location::current()) {
    const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()),
                                       "golden render " + name);
    RenderResult result = DocumentRenderer::render(document, original, nullptr, options);
    for (const RenderWarning& warning : result.warnings) ADD_FAILURE() << warning.description();
    for (const ResolvedItem& item : result.resolvedItems)
        EXPECT_EQ(item.status, ResolvedItem::Status::drawn) << item.id;
    expectMatchesGolden(result.image, name, tolerance, allowedPixels);
    return result;
}

} // namespace vorn::test
