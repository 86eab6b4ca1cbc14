#pragma once

#include "VornLibrary/ArtifactOrigin.hpp"
#include "VornLibrary/LibraryActor.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vorn {

// How an item must look for a conditional provenance change to go ahead. A plain value.
struct LibraryProvenanceExpectation {
    ArtifactOrigin origin = ArtifactOrigin::humanCapture;
    std::optional<std::string> derivedFrom{}; // none: the item must not be derived from any
    std::optional<LibraryActor> createdBy{};  // none: the creator is not checked

    bool operator==(const LibraryProvenanceExpectation&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::LibraryProvenanceExpectation> {
    std::size_t operator()(const vorn::LibraryProvenanceExpectation& expectation) const noexcept {
        std::size_t seed = std::hash<int>{}(static_cast<int>(expectation.origin));
        seed = seed * 31 + std::hash<std::optional<std::string>>{}(expectation.derivedFrom);
        seed = seed * 31 + (expectation.createdBy
                                ? std::hash<vorn::LibraryActor>{}(*expectation.createdBy) + 1
                                : 0);
        return seed;
    }
};
