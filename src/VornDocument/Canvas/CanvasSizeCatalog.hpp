#pragma once

#include "VornDocument/Canvas/CanvasSize.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Named canvas sizes for social posts, app stores, slides and common aspects, grouped for the
// editor's size menu. A constant table, built once on first use (safe from any thread) and
// read-only afterwards.
class CanvasSizeCatalog {
public:
    // A section of the size menu; the declaration order is the menu's order.
    class Group {
    public:
        enum Case : std::uint8_t { social, store, docs, aspects };

        constexpr Group(Case value) : m_case(value) {} // NOLINT: implicit by design

        static const std::array<Group, 4> allCases;
        static std::optional<Group> fromRawValue(std::string_view rawValue);

        constexpr Case value() const { return m_case; }
        std::string_view rawValue() const;
        // The section title ("Docs and slides").
        std::string_view name() const;

        constexpr bool operator==(const Group&) const = default;

    private:
        Case m_case;
    };

    struct Entry {
        std::string id;   // accepted wherever a size name is
        std::string name; // shown to people
        Group group;
        CanvasSize size;                  // never allows upscaling in the built-in table
        std::vector<std::string> aliases; // already normalised

        bool operator==(const Entry&) const = default;

        // "1600 × 900" for pixels, the size's text ("16:9") for an aspect.
        std::string dimensions() const;
    };

    CanvasSizeCatalog() = delete;

    // Every entry, in menu order.
    static const std::vector<Entry>& all();
    static std::vector<Entry> entries(Group group);
    // The first entry with the same target (same kind, both numbers exact); upscaling is not
    // compared, so a size shared by two entries finds the first.
    static std::optional<Entry> entry(const CanvasSize& size);
    // A loosely written id, display name or alias: trimmed, lower-cased, "_", spaces and "/"
    // read as "-".
    static std::optional<Entry> entry(std::string_view name);
};

inline constexpr std::array<CanvasSizeCatalog::Group, 4> CanvasSizeCatalog::Group::allCases{
    social,
    store,
    docs,
    aspects,
};

} // namespace vorn

template <>
struct std::hash<vorn::CanvasSizeCatalog::Entry> {
    std::size_t operator()(const vorn::CanvasSizeCatalog::Entry& entry) const noexcept;
};
