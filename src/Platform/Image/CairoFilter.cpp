#include "Platform/Image/CairoFilter.hpp"

namespace vorn::platform {

cairo_filter_t cairoFilter(InterpolationQuality quality) {
    switch (quality) {
    case InterpolationQuality::none:
        return CAIRO_FILTER_NEAREST;
    case InterpolationQuality::low:
        return CAIRO_FILTER_BILINEAR;
    case InterpolationQuality::medium:
        return CAIRO_FILTER_GOOD;
    case InterpolationQuality::high:
        return CAIRO_FILTER_BEST;
    }
    return CAIRO_FILTER_GOOD;
}

} // namespace vorn::platform
