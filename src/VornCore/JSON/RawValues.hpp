#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace vorn {

// One table per enumeration maps its cases to the raw strings of its JSON form, so that a case
// cannot be written but not read. The table's order is the enumeration's declaration order.
template <class E, std::size_t N>
using RawValueTable = std::array<std::pair<E, std::string_view>, N>;

template <class E, std::size_t N>
constexpr std::string_view rawValueIn(const RawValueTable<E, N>& table, E value) {
    for (const auto& [candidate, raw] : table)
        if (candidate == value) return raw;
    return {}; // unreachable while every case has a row
}

template <class E, std::size_t N>
constexpr std::optional<E> caseFromRawValue(const RawValueTable<E, N>& table,
                                            std::string_view raw) {
    for (const auto& [candidate, candidateRaw] : table)
        if (candidateRaw == raw) return candidate;
    return std::nullopt;
}

} // namespace vorn
