#include "VornCore/Capture/CleanDeskSkip.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json CleanDeskSkip::toJSON() const {
    return {{"item", item.toJSON()}, {"reason", reason}};
}

CleanDeskSkip CleanDeskSkip::fromJSON(const JSONReader& in) {
    return {in.required<CleanDeskItem>("item"), in.required<std::string>("reason")};
}

} // namespace vorn

std::size_t
std::hash<vorn::CleanDeskSkip>::operator()(const vorn::CleanDeskSkip& skip) const noexcept {
    std::size_t seed = std::hash<vorn::CleanDeskItem>{}(skip.item);
    vorn::hashCombine(seed, std::hash<std::string>{}(skip.reason));
    return seed;
}
