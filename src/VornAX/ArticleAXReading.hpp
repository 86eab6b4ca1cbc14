#pragma once

#include "VornAX/ArticleAXReadOptions.hpp"
#include "VornCore/Article/ArticleAXSnapshot.hpp"
#include "VornCore/Capture/WindowInfo.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <asio/awaitable.hpp>

#include <functional>
#include <optional>

namespace vorn {

// Given the snapshot of a web page before its paragraphs are read: whether to read them. Called
// at most once per read, on the reader's own thread.
using ArticleParagraphsWanted = std::function<bool(const ArticleAXSnapshot&)>;

// Reads the article a window shows through accessibility, as one snapshot.
class ArticleAXReading {
public:
    virtual ~ArticleAXReading() = default;

    // Whether accessibility may be used now; never prompts.
    virtual bool isTrusted() const = 0;
    // The page or text area of `window` (within `area` of the screen when given). Options are
    // clamped here, so any values may be passed. None when nothing readable is there, the time
    // budget ran out first, or the area shows only part of the content; a read cut by a limit is
    // marked truncated. Fails with VornError only for missing trust (permission_denied) and a
    // window that cannot be found or does not answer.
    virtual asio::awaitable<std::optional<ArticleAXSnapshot>>
    read(WindowInfo window, std::optional<ScreenRect> area, ArticleAXReadOptions options,
         ArticleParagraphsWanted needsParagraphs) const = 0;
};

} // namespace vorn
