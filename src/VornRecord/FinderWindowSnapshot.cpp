#include "VornRecord/FinderWindowSnapshot.hpp"

#include "VornCore/Hashing.hpp"

namespace {

template <class Set>
std::size_t hashSet(const Set& values) {
    std::size_t seed = values.size();
    for (const auto& value : values)
        vorn::hashCombine(seed, std::hash<typename Set::value_type>()(value));
    return seed;
}

} // namespace

std::size_t std::hash<vorn::FinderWindowSnapshot>::operator()(
    const vorn::FinderWindowSnapshot& s) const noexcept {
    std::size_t seed = hashSet(s.processIDs);
    vorn::hashCombine(seed, hashSet(s.windowIDs));
    vorn::hashCombine(seed, hashSet(s.desktopWindowIDs));
    vorn::hashCombine(seed, hashSet(s.ownerProcessIDs));
    return seed;
}
