#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Article/ArticleDraft.hpp"
#include "VornCore/Geometry/PixelRange.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// The clean version of a page read from screen: the bands that hold only left-out material cut
// out, and left-out blocks beside kept text painted over in the page's colour. Pure functions
// that only read the page image; callable from any thread.
namespace ArticleCleanImage {

// The page rows that stay, ascending and apart; the clean image is these stacked.
std::vector<PixelRange> keptRows(const ArticleDraft& draft);

// None when the image is not the draft's page (another size) or nothing of it is kept.
std::optional<platform::Image> render(const platform::Image& page, const ArticleDraft& draft);

// The crops of the draft's kept pictures cut from the page, named by their number from 1.
std::vector<std::pair<std::string, platform::Image>>
images(const platform::Image& page, const ArticleDraft& draft,
       const std::function<std::string(std::int64_t)>& name);

} // namespace ArticleCleanImage

} // namespace vorn
