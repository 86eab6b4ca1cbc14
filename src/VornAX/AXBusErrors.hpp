#pragma once

#include "Platform/Accessibility/Accessible.hpp"
#include "VornAX/AXElementSource.hpp"

#include <optional>
#include <type_traits>
#include <utility>

// The one place where this module meets the accessibility bus's failures (AccessibleError).
// Every other file reads the bus through the helpers below: a failure becomes the read failure
// it means (AXReadFailure, which the tree builder reports as a VornError), or the "nothing
// there" its caller chose.
namespace vorn::AXBusErrors {

// Throws the read failure a bus failure means; unsupported and empty answers are no failure
// and return normally.
void check(const platform::AccessibleError& error);

// `read()`'s value, or none when the bus fails: a failure spoils only this one answer.
template <class Read>
auto attempt(Read&& read) -> std::optional<std::decay_t<decltype(read())>> {
    try {
        return std::forward<Read>(read)();
    } catch (const platform::AccessibleError&) {
        return std::nullopt;
    }
}

// Runs `work`; none when it ran, else how the bus failed. For walks that pass over what
// cannot be read but stop on some answers.
template <class Work>
std::optional<platform::AccessibleStatus> failureOf(Work&& work) {
    try {
        std::forward<Work>(work)();
    } catch (const platform::AccessibleError& error) {
        return error.status();
    }
    return std::nullopt;
}

// `work()`'s value; a bus failure comes out as check throws it, and an unsupported or empty
// answer as `nothing`.
template <class T, class Work>
T checked(T nothing, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (const platform::AccessibleError& error) {
        check(error);
    }
    return nothing;
}

} // namespace vorn::AXBusErrors
