#include "VornCore/Color/WCAGVerdict.hpp"

#include "VornCore/Color/ContrastFormat.hpp"
#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

std::string WCAGVerdict::ratioText() const { return ContrastFormat::ratio(ratio) + ":1"; }

nlohmann::ordered_json WCAGVerdict::toJSON() const {
    return {{"ratio", ratio}, {"large", large}, {"aa", aa}, {"aaa", aaa}};
}

WCAGVerdict WCAGVerdict::fromJSON(const JSONReader& in) {
    return {.ratio = in.required<double>("ratio"),
            .large = in.required<bool>("large"),
            .aa = in.required<bool>("aa"),
            .aaa = in.required<bool>("aaa")};
}

} // namespace vorn

std::size_t std::hash<vorn::WCAGVerdict>::operator()(const vorn::WCAGVerdict& v) const noexcept {
    return vorn::hashValues(v.ratio, v.large, v.aa, v.aaa);
}
