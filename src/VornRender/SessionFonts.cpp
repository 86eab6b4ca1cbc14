#include "VornRender/RenderSession.hpp"

#include "VornRender/FontResolver.hpp"

namespace vorn {

platform::FontDescription RenderSession::font(const ResolvedStyle& style, const Item& item,
                                              std::optional<double> size) {
    const auto resolved = FontResolver::font(style.font, size.value_or(style.size), style.weight);
    // Every lookup reports, so each text, callout and step item in the family says so itself.
    if (resolved.isFallback)
        warn(std::string(RenderWarning::Code::fontFallback), item.id,
             "font family '" + style.font + "' is not installed; using the system font");
    return resolved.font;
}

} // namespace vorn
