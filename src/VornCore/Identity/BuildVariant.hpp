#pragma once

#include "VornCore/JSON/RawValues.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace vorn {

// Which of the two side-by-side installable builds a process belongs to. Every name and place
// of the product follows from it, so a release copy and a development copy never share a
// socket, a support folder, a log subsystem or a URL scheme.
enum class BuildVariant { release, dev };

inline constexpr RawValueTable<BuildVariant, 2> buildVariantRawValues{{
    {BuildVariant::release, "release"},
    {BuildVariant::dev, "dev"},
}};

inline constexpr std::array<BuildVariant, 2> allBuildVariants{BuildVariant::release,
                                                              BuildVariant::dev};

constexpr std::string_view rawValue(BuildVariant variant) {
    return rawValueIn(buildVariantRawValues, variant);
}

// Exactly "release" or "dev" (case-sensitive); anything else is none.
constexpr std::optional<BuildVariant> buildVariantFromRawValue(std::string_view raw) {
    return caseFromRawValue(buildVariantRawValues, raw);
}

// The development bundle identifier decides alone; otherwise an executable named exactly
// "kivvo-dev" (its last path component, a trailing slash ignored) makes a development build;
// everything else is a release build.
BuildVariant detectBuildVariant(std::optional<std::string_view> bundleIdentifier,
                                std::optional<std::string_view> executablePath);

// The variant of this process, worked out once on first use (safe from any thread): the
// variant the program was built as, unless its executable, after every symbolic link is
// resolved, is the development tool.
BuildVariant currentBuildVariant();

} // namespace vorn
