#pragma once

#include <fmt/format.h>

#include <type_traits>

namespace vorn::platform {

// Wraps a piece of user data (a path, a window title, typed text) for a log line. It formats
// as "<private>" unless private values are revealed, so user data never reaches a release
// build's log in the clear. Identifiers need no wrapper. A wrapper refers to the value it
// wraps: use it within the log statement only.
template <class T>
struct PrivateValue {
    T value;
};

template <class T>
auto privateValue(const T& value) {
    // Scalars, pointers and arrays are copied (an array decays to its pointer); anything
    // larger is referred to.
    if constexpr (std::is_array_v<T> || std::is_scalar_v<T>)
        return PrivateValue<std::decay_t<const T>>{value};
    else
        return PrivateValue<const T&>{value};
}

// Whether PrivateValue writes its value. False until a development build turns it on at
// start; readable and settable from any thread.
bool privateValuesRevealed();
void setPrivateValuesRevealed(bool revealed);

inline constexpr const char* privateValueMask = "<private>";

} // namespace vorn::platform

// Formats like the wrapped value (its format spec applies) when revealed, else as the mask.
template <class T, class Char>
struct fmt::formatter<vorn::platform::PrivateValue<T>, Char>
    : fmt::formatter<std::remove_cvref_t<T>, Char> {
    template <class FormatContext>
    auto format(const vorn::platform::PrivateValue<T>& wrapped, FormatContext& context) const {
        if (!vorn::platform::privateValuesRevealed())
            return fmt::format_to(context.out(), "{}", vorn::platform::privateValueMask);
        return fmt::formatter<std::remove_cvref_t<T>, Char>::format(wrapped.value, context);
    }
};
