#include "VornCore/Identity/BuildVariant.hpp"

#include "Platform/Environment/ExecutablePath.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"

#include <string>

namespace vorn {
namespace {

std::string_view lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The build system picks the variant; a bad value stops the build, never a running program.
constexpr std::optional<BuildVariant> builtVariant = buildVariantFromRawValue(KIVVO_BUILD_VARIANT);
static_assert(builtVariant.has_value(), "KIVVO_BUILD_VARIANT must be \"release\" or \"dev\"");

} // namespace

BuildVariant detectBuildVariant(std::optional<std::string_view> bundleIdentifier,
                                std::optional<std::string_view> executablePath) {
    const auto devValues = ProductIdentity::Values(BuildVariant::dev);
    if (bundleIdentifier && *bundleIdentifier == devValues.bundleIdentifier)
        return BuildVariant::dev;
    if (executablePath && lastPathComponent(*executablePath) == devValues.cliName)
        return BuildVariant::dev;
    return BuildVariant::release;
}

BuildVariant currentBuildVariant() {
    // The built variant stands where a bundle's identifier would: this program has no bundle.
    static const BuildVariant variant = [] {
        const auto executable = platform::currentExecutablePath();
        const std::optional<std::string> executableText =
            executable ? std::optional(executable->string()) : std::nullopt;
        return detectBuildVariant(ProductIdentity::Values(*builtVariant).bundleIdentifier,
                                  executableText);
    }();
    return variant;
}

} // namespace vorn
