#include "VornRecord/RecordingFilterShape.hpp"

#include "VornCore/Hashing.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace vorn {

RecordingFilterShape
RecordingFilterShape::make(bool watchesFinderWindows, const CleanDeskFilterRules::Filter& base,
                           const CleanDeskFilterRules::Filter& result,
                           const std::vector<CleanDeskFilterRules::Application>& applications,
                           const std::vector<CleanDeskFilterRules::Window>& windows,
                           const std::set<std::uint32_t>& menuBarWindowIDs, bool allowsInclusion) {
    if (allowsInclusion && watchesFinderWindows)
        if (auto inclusion = CleanDeskFilterRules::inclusion(result, base, applications, windows,
                                                             menuBarWindowIDs))
            return including(std::move(*inclusion));
    return excluding(result);
}

std::string RecordingFilterShape::summary() const {
    // std::set walks in ascending order, which is the order the line wants.
    if (const auto* filter = std::get_if<CleanDeskFilterRules::Filter>(&m_value))
        return fmt::format("excluding apps [{}], keeping {} of their windows",
                           fmt::join(filter->excludedProcessIDs, ","),
                           filter->keptWindowIDs.size());
    if (const auto* inclusion = std::get_if<CleanDeskFilterRules::Inclusion>(&m_value))
        return fmt::format("including {} apps, excepting windows [{}]",
                           inclusion->includedProcessIDs.size(),
                           fmt::join(inclusion->exceptedWindowIDs, ","));
    return fmt::format("window {}", std::get<Window>(m_value).id);
}

} // namespace vorn

std::size_t std::hash<vorn::RecordingFilterShape>::operator()(
    const vorn::RecordingFilterShape& shape) const noexcept {
    std::size_t seed = shape.value().index();
    if (const auto* filter = std::get_if<vorn::CleanDeskFilterRules::Filter>(&shape.value()))
        vorn::hashCombine(seed, std::hash<vorn::CleanDeskFilterRules::Filter>()(*filter));
    else if (const auto* inclusion =
                 std::get_if<vorn::CleanDeskFilterRules::Inclusion>(&shape.value()))
        vorn::hashCombine(seed, std::hash<vorn::CleanDeskFilterRules::Inclusion>()(*inclusion));
    else
        vorn::hashCombine(seed, std::get<vorn::RecordingFilterShape::Window>(shape.value()).id);
    return seed;
}
