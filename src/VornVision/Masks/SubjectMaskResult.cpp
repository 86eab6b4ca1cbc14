#include "VornVision/Masks/SubjectMaskResult.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/VornError.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace vorn {

namespace {

std::size_t areaOf(std::int64_t width, std::int64_t height) {
    if (width < 0 || height < 0)
        throw VornError::invalidArgument("a subject mask size must not be negative");
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

} // namespace

SubjectMaskResult::SubjectMaskResult(std::int64_t width, std::int64_t height,
                                     std::vector<SubjectInstance> instances,
                                     std::vector<std::uint8_t> mask,
                                     std::vector<std::uint8_t> labels, std::int64_t labelWidth,
                                     std::int64_t labelHeight)
    : m_width(width), m_height(height), m_instances(std::move(instances)), m_mask(std::move(mask)),
      m_labels(std::move(labels)), m_labelWidth(labelWidth), m_labelHeight(labelHeight) {
    if (m_mask.size() != areaOf(width, height))
        throw VornError::invalidArgument("a subject mask must hold width × height bytes");
    if (m_labels.size() != areaOf(labelWidth, labelHeight))
        throw VornError::invalidArgument("a subject label map must hold width × height bytes");
    std::array<bool, 256> present{};
    for (const auto label : m_labels) present[label] = true;
    for (const auto& instance : m_instances)
        if (instance.index < 1 || instance.index > 255 ||
            !present[static_cast<std::size_t>(instance.index)])
            throw VornError::invalidArgument(
                "a subject instance's index must occur in the label map");
}

SubjectMaskResult SubjectMaskResult::empty(std::int64_t width, std::int64_t height) {
    return {width, height, {}, std::vector<std::uint8_t>(areaOf(width, height), 0), {}, 0, 0};
}

std::vector<std::int64_t> SubjectMaskResult::allIndices() const {
    std::vector<std::int64_t> indices;
    for (const auto& instance : m_instances) indices.push_back(instance.index);
    return indices;
}

std::vector<std::int64_t> SubjectMaskResult::defaultIndices() const {
    double largestInterior = 0;
    for (const auto& instance : m_instances)
        if (!instance.touchesEdge) largestInterior = std::max(largestInterior, instance.coverage);
    // A subject cut off by the frame is usually background clutter, unless it is the main one.
    std::vector<std::int64_t> kept;
    for (const auto& instance : m_instances)
        if (!instance.touchesEdge || instance.coverage >= largestInterior)
            kept.push_back(instance.index);
    return kept;
}

double SubjectMaskResult::coverage(const std::vector<std::int64_t>& indices) const {
    const std::unordered_set<std::int64_t> chosen(indices.begin(), indices.end());
    double sum = 0;
    for (const auto& instance : m_instances)
        if (chosen.contains(instance.index)) sum += instance.coverage;
    return sum;
}

std::vector<std::uint8_t>
SubjectMaskResult::mask(const std::vector<std::int64_t>& including) const {
    std::array<bool, 256> chosen{};
    bool any = false;
    for (const auto index : including)
        if (index >= 0 && index <= 255) chosen[static_cast<std::size_t>(index)] = any = true;
    const bool everyInstance =
        std::all_of(m_instances.begin(), m_instances.end(), [&](const SubjectInstance& i) {
            return chosen[static_cast<std::size_t>(i.index)];
        });
    if (everyInstance) return m_mask;
    std::vector<std::uint8_t> out(m_mask.size(), 0);
    if (!any || m_labelWidth < 1 || m_labelHeight < 1) return out;

    // Image pixel to label cell, once per column and row rather than per pixel.
    std::vector<std::int64_t> columns(static_cast<std::size_t>(m_width));
    for (std::int64_t x = 0; x < m_width; ++x)
        columns[static_cast<std::size_t>(x)] =
            std::min(m_labelWidth - 1, x * m_labelWidth / m_width);
    std::vector<std::int64_t> rows(static_cast<std::size_t>(m_height));
    for (std::int64_t y = 0; y < m_height; ++y)
        rows[static_cast<std::size_t>(y)] =
            std::min(m_labelHeight - 1, y * m_labelHeight / m_height);

    const auto labelAt = [&](std::int64_t column, std::int64_t row) -> std::uint8_t {
        if (column < 0 || row < 0 || column >= m_labelWidth || row >= m_labelHeight) return 0;
        return m_labels[static_cast<std::size_t>(row * m_labelWidth + column)];
    };
    // The soft edge of the mask reaches past the coarse label cells; such a pixel belongs to the
    // first labelled neighbour, row above first, left to right.
    constexpr std::array<std::pair<int, int>, 8> neighbours{
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
    for (std::int64_t y = 0; y < m_height; ++y) {
        const auto row = rows[static_cast<std::size_t>(y)];
        for (std::int64_t x = 0; x < m_width; ++x) {
            const auto at = static_cast<std::size_t>(y * m_width + x);
            const auto value = m_mask[at];
            if (value == 0) continue;
            const auto column = columns[static_cast<std::size_t>(x)];
            auto label = labelAt(column, row);
            for (std::size_t n = 0; label == 0 && n < neighbours.size(); ++n)
                label = labelAt(column + neighbours[n].first, row + neighbours[n].second);
            if (label != 0 && chosen[label]) out[at] = value;
        }
    }
    return out;
}

} // namespace vorn

std::size_t
std::hash<vorn::SubjectInstance>::operator()(const vorn::SubjectInstance& instance) const noexcept {
    std::size_t seed = vorn::hashValues(instance.index, instance.bounds, instance.touchesEdge);
    vorn::hashCombine(seed, vorn::hashDouble(instance.coverage));
    return seed;
}
