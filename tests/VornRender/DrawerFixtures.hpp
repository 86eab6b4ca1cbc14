#pragma once

#include "RenderFixtures.hpp"
#include "VornDocument/Markup/AnchorResolving.hpp"
#include "VornDocument/Markup/TextObstacleProviding.hpp"
#include "VornRender/RenderSession.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vorn::test {

// Recognised text by its words: each anchor's frame, and the text lines of the picture.
class FakeTextResolver final : public AnchorResolving, public TextObstacleProviding {
public:
    std::map<std::string, PixelRect> frames;
    std::vector<PixelRect> lines;
    std::vector<std::string> labels;

    PixelRect frame(const VornAnchor& anchor) const override {
        const auto* query = anchor.ocrQuery();
        if (!query || !frames.count(query->text))
            throw VornError(VornError::Code::anchorNotResolved,
                            "no text \"" + (query ? query->text : "") + "\"");
        return frames.at(query->text);
    }
    std::vector<PixelRect> textObstacles() const override { return lines; }
    std::vector<std::string> textObstacleLabels() const override { return labels; }
};

inline Position anchorTo(const std::string& text, std::optional<AnchorEdge> edge = std::nullopt,
                         std::optional<PixelPoint> offset = std::nullopt) {
    return Position::anchored(VornAnchor::ocr(text), edge, offset);
}

// A session over a white picture, asked drawer by drawer as the draw pass would.
struct DrawerFixture {
    explicit DrawerFixture(const AnchorResolving* resolver = nullptr, int width = 200,
                           int height = 150, RenderOptions opts = RenderOptions::editor())
        : context(width, height), session(context, documentOf(width, height, {}),
                                          testPicture(width, height), resolver, std::move(opts),
                                          RenderLayout::make({0, 0, double(width), double(height)},
                                                             0, 1, {width, height}, 1),
                                          platform::ColorSpaceName::sRGB, 1, 1, {}) {}

    // Measures (paint false) or draws the item through the drawer of its kind.
    ItemGeometry run(const Item& item, bool paint = false) {
        const ItemStyle style = session.itemStyle(item, false);
        session.geometry().beginItem(item.id, true);
        return ItemDrawers::forKind(item.kind.name())({session, item, 0, style, paint});
    }
    // "code: message" of what the drawer throws, "no failure" otherwise.
    std::string failure(const Item& item) {
        try {
            run(item, true);
        } catch (const VornError& error) {
            return error.code().rawValue() + ": " + error.message();
        }
        return "no failure";
    }
    std::vector<std::string> warningTexts() const {
        std::vector<std::string> out;
        for (const RenderWarning& w : session.warnings()) out.push_back(w.code + ": " + w.message);
        return out;
    }

    platform::GraphicsContext context;
    RenderSession session;
};

inline Style strokeStyle(double width, std::optional<RGBAColor> fill = std::nullopt) {
    Style style;
    style.stroke = Stroke{.width = width};
    style.fill = fill;
    return style;
}

} // namespace vorn::test
