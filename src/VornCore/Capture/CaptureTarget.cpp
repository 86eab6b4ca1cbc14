#include "VornCore/Capture/CaptureTarget.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <array>
#include <string_view>

namespace vorn {

namespace {

constexpr std::array<std::string_view, 5> caseKeys{"display", "window", "region", "app", "device"};

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

nlohmann::ordered_json CaptureTarget::toJSON() const {
    return std::visit(Overloaded{
                          [](const Display& c) -> nlohmann::ordered_json {
                              return {{"display", {{"id", c.id}}}};
                          },
                          [](const Window& c) -> nlohmann::ordered_json {
                              return {{"window", {{"id", c.id}}}};
                          },
                          [](const Region& c) -> nlohmann::ordered_json {
                              return {{"region", c.rect.toJSON()}};
                          },
                          [](const App& c) -> nlohmann::ordered_json {
                              return {{"app", {{"bundleIdentifier", c.bundleIdentifier}}}};
                          },
                          [](const Device& c) -> nlohmann::ordered_json {
                              return {{"device", {{"id", c.id}}}};
                          },
                      },
                      m_value);
}

CaptureTarget CaptureTarget::fromJSON(const JSONReader& in) {
    if (!in.json().is_object()) in.failHere("must be an object");
    // A key counts even when it holds null, so {"display":{…},"window":null} is ambiguous
    // rather than silently a display.
    std::string_view chosen;
    int counted = 0;
    for (const std::string_view key : caseKeys) {
        if (in.json().find(key) == in.json().end()) continue;
        chosen = key;
        ++counted;
    }
    if (counted != 1)
        in.failHere("a capture target has exactly one of display, window, region, app, device");

    const JSONReader payload = in.member(chosen);
    if (chosen == "display") return display(payload.required<std::uint32_t>("id"));
    if (chosen == "window") return window(payload.required<std::uint32_t>("id"));
    if (chosen == "app") return app(payload.required<std::string>("bundleIdentifier"));
    if (chosen == "device") return device(payload.required<std::string>("id"));
    if (!payload.json().is_object()) payload.failHere("must be an object");
    if (payload.json().contains("_0")) return region(payload.required<ScreenRect>("_0"));
    return region(payload.as<ScreenRect>());
}

} // namespace vorn

std::size_t
std::hash<vorn::CaptureTarget>::operator()(const vorn::CaptureTarget& target) const noexcept {
    using Target = vorn::CaptureTarget;
    std::size_t seed = target.value().index();
    const std::size_t payload = std::visit(
        vorn::Overloaded{
            [](const Target::Display& c) { return std::hash<std::uint32_t>{}(c.id); },
            [](const Target::Window& c) { return std::hash<std::uint32_t>{}(c.id); },
            [](const Target::Region& c) { return std::hash<vorn::ScreenRect>{}(c.rect); },
            [](const Target::App& c) { return std::hash<std::string>{}(c.bundleIdentifier); },
            [](const Target::Device& c) { return std::hash<std::string>{}(c.id); },
        },
        target.value());
    vorn::hashCombine(seed, payload);
    return seed;
}
