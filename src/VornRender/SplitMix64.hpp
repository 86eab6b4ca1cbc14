#pragma once

#include <cstdint>

namespace vorn {

// The SplitMix64 generator and its mixing function: small, fast and well spread, which is all
// the effects need of their randomness (the secret part comes from the seed).
struct SplitMix64 {
    static constexpr std::uint64_t gamma = 0x9e3779b97f4a7c15ULL;

    static constexpr std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::uint64_t state = 0;

    constexpr std::uint64_t next() {
        state += gamma;
        return mix(state);
    }
};

} // namespace vorn
