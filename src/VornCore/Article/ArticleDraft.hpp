#pragma once

#include "VornCore/Article/ArticleBlock.hpp"
#include "VornCore/Article/ArticleReason.hpp"
#include "VornCore/Geometry/PixelSize.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;
struct ArticlePersonalRule;

// Where an article was read and which rule pack judges it. A plain value.
struct ArticleSource {
    std::string packID;      // "news", "medium", "substack" or "generic"
    std::string key;         // the site or app; personal rules are stored against it
    std::string displayName; // as shown to the user

    bool operator==(const ArticleSource&) const = default;

    static ArticleSource generic();
    static ArticleSource news();
    static ArticleSource medium();
    static ArticleSource substack();

    nlohmann::ordered_json toJSON() const;
    static ArticleSource fromJSON(const JSONReader& in);
};

// Where reading ended because the page said so. A plain value.
struct ArticleStop {
    enum class Kind { endOfArticle, paywall, comments };

    Kind kind = Kind::endOfArticle;
    std::string marker{};       // the marking line as written on the page
    double y = 0;               // top of the marker's row in the page image; 0 without an image
    bool beforeContent = false; // the article's content had not begun yet

    bool operator==(const ArticleStop&) const = default;

    // The line shown for the stop's kind.
    std::string message() const;

    nlohmann::ordered_json toJSON() const;
    static ArticleStop fromJSON(const JSONReader& in);
};

enum class ArticleReadMethod { accessibility, screen };

std::string_view rawValue(ArticleStop::Kind kind);
std::string_view rawValue(ArticleReadMethod method);
std::optional<ArticleStop::Kind> articleStopKindFromRawValue(std::string_view raw);
std::optional<ArticleReadMethod> articleReadMethodFromRawValue(std::string_view raw);

// One read article: every block found, in reading order, with the reader's and the user's
// decisions. A plain value; every derived value walks the blocks afresh, so a state change
// shows at once. Its JSON form is what the Library stores as an article's blocks.
struct ArticleDraft {
    // One line of the left-out summary.
    struct ReasonCount {
        ArticleReason reason;
        std::int64_t count = 1;
        bool operator==(const ReasonCount&) const = default;
    };

    ArticleSource source;
    std::optional<std::string> title{};
    std::optional<std::string> byline{};
    std::optional<std::string> published{}; // as written on the page, never parsed
    std::vector<ArticleBlock> blocks{};
    std::optional<ArticleStop> stop{};
    PixelSize imageSize{}; // 0 by 0 when read without a page image
    std::int64_t rulesVersion = 0;
    std::optional<ArticleReadMethod> readMethod{};

    bool operator==(const ArticleDraft&) const = default;

    std::vector<ArticleBlock> keptBlocks() const;
    std::vector<ArticleBlock> leftOutBlocks() const;
    std::int64_t unsureCount() const;
    // The left-out blocks' share of the summed block heights; 0 when nothing has a height.
    double leftOutShare() const;
    // Words of the kept blocks other than pictures, split at Unicode white space.
    std::int64_t keptWordCount() const;
    std::vector<std::int64_t> flaggedBlockIDs() const;
    // Left-out blocks by the group of their reason; groups nobody reached are not listed.
    std::map<ArticleReason::Group, long long> leftOutTally() const;
    std::optional<std::string> leftOutLine() const;
    // "3 blocks left out · 2 unsure".
    std::string statusLine() const;
    // Left-out blocks by the chip of their reason, in the order first met.
    std::vector<ReasonCount> leftOutSummary() const;

    // The first block with the id takes the state; an unknown id changes nothing.
    void setState(ArticleBlockState state, std::int64_t blockID);
    void keepEverything();
    void resetToSuggested();

    // Applies the user's personal rules to every block; gives how many blocks changed state.
    std::int64_t apply(const std::vector<ArticlePersonalRule>& rules);

    nlohmann::ordered_json toJSON() const;
    static ArticleDraft fromJSON(const JSONReader& in);
};

} // namespace vorn
