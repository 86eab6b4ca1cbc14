#pragma once

#include "VornCore/Article/ArticleReason.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

// What a block of an article is. The last seven kinds are page furniture ("junk").
enum class ArticleBlockKind {
    title,
    byline,
    meta,
    paragraph,
    heading,
    image,
    caption,
    quote,
    code,
    list,
    sponsored,
    promo,
    shareRow,
    stickyChrome,
    comments,
    endMarker,
    paywall,
};

// The decision on a block. An unsure block stays in every output but is flagged for the user.
enum class ArticleBlockState { keep, leaveOut, unsure };

std::string_view rawValue(ArticleBlockKind kind);
std::string_view rawValue(ArticleBlockState state);
std::optional<ArticleBlockKind> articleBlockKindFromRawValue(std::string_view raw);
std::optional<ArticleBlockState> articleBlockStateFromRawValue(std::string_view raw);
std::span<const ArticleBlockKind> allArticleBlockKinds();
std::span<const ArticleBlockState> allArticleBlockStates();
bool isJunk(ArticleBlockKind kind);
bool isKept(ArticleBlockState state);

// One block of an article with the reader's decision and the user's. A plain value; its JSON
// form is stored by the Library inside each article's draft.
struct ArticleBlock {
    std::int64_t id = 0; // numbered 0, 1, 2 … in reading order within one draft
    ArticleBlockKind kind = ArticleBlockKind::paragraph;
    ArticleBlockState state = ArticleBlockState::keep;
    // The reader's decision, kept when the user changes `state` so review can restore it.
    ArticleBlockState suggestedState = ArticleBlockState::keep;
    std::optional<ArticleReason> reason{};
    double confidence = 0;
    // In page-image pixels; all zero for blocks read through accessibility.
    PixelRect rect{};
    std::string text{}; // a list holds one item per line
    std::optional<std::int64_t> headingLevel{};
    std::optional<std::string> markdown{};  // ready-made by the accessibility reader
    std::optional<std::string> sourceURL{}; // of a picture read through accessibility

    bool operator==(const ArticleBlock&) const = default;

    // The suggested state starts as the given state.
    static ArticleBlock make(std::int64_t id, ArticleBlockKind kind, ArticleBlockState state,
                             std::optional<ArticleReason> reason, double confidence, PixelRect rect,
                             std::string text,
                             std::optional<std::int64_t> headingLevel = std::nullopt);

    // True unless left out.
    bool keep() const { return state != ArticleBlockState::leaveOut; }
    // False leaves the block out; true brings a left-out block back as `keep` and leaves an
    // unsure one unsure. Never touches the suggestion.
    void setKeep(bool keep);
    // Whether the reader or the user ever doubted the block.
    bool isFlagged() const;
    // The first non-empty line; only a lone line feed separates lines.
    std::string firstLine() const;

    nlohmann::ordered_json toJSON() const;
    static ArticleBlock fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ArticleBlock> {
    std::size_t operator()(const vorn::ArticleBlock& block) const;
};
