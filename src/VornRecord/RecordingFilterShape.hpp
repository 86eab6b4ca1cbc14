#pragma once

#include "VornCapture/CleanDeskFilterRules.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

// The shape of a recording stream's content filter: what to leave out, what alone to show, or
// one window by itself. A plain value; shapes compare equal when case and payload are equal.
class RecordingFilterShape {
public:
    struct Window {
        std::uint32_t id = 0;
        bool operator==(const Window&) const = default;
    };
    using Value =
        std::variant<CleanDeskFilterRules::Filter, CleanDeskFilterRules::Inclusion, Window>;

    static RecordingFilterShape excluding(CleanDeskFilterRules::Filter filter) {
        return RecordingFilterShape(std::move(filter));
    }
    static RecordingFilterShape including(CleanDeskFilterRules::Inclusion inclusion) {
        return RecordingFilterShape(std::move(inclusion));
    }
    static RecordingFilterShape window(std::uint32_t id) {
        return RecordingFilterShape(Window{id});
    }

    // The inclusion shape when allowed, wanted for the desktop's windows and expressible; else
    // the exclusion shape of `result`.
    static RecordingFilterShape
    make(bool watchesFinderWindows, const CleanDeskFilterRules::Filter& base,
         const CleanDeskFilterRules::Filter& result,
         const std::vector<CleanDeskFilterRules::Application>& applications,
         const std::vector<CleanDeskFilterRules::Window>& windows,
         const std::set<std::uint32_t>& menuBarWindowIDs, bool allowsInclusion);

    const Value& value() const { return m_value; }
    bool isInclusion() const {
        return std::holds_alternative<CleanDeskFilterRules::Inclusion>(m_value);
    }
    // One line: "excluding apps [97,812], keeping 3 of their windows" and the like.
    std::string summary() const;

    bool operator==(const RecordingFilterShape&) const = default;

private:
    explicit RecordingFilterShape(Value value) : m_value(std::move(value)) {}
    Value m_value;
};

} // namespace vorn

template <>
struct std::hash<vorn::RecordingFilterShape> {
    std::size_t operator()(const vorn::RecordingFilterShape& shape) const noexcept;
};
