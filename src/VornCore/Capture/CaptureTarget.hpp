#pragma once

#include "VornCore/Geometry/ScreenRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace vorn {

class JSONReader;

// What a capture or a recording is taken of: a whole display, one window, a rectangle of the
// screen in global points, the windows of one application, or an attached device's screen.
// A plain value; read the case by visiting `value()` or with `std::get_if`.
class CaptureTarget {
public:
    struct Display {
        std::uint32_t id = 0;
        bool operator==(const Display&) const = default;
    };
    struct Window {
        std::uint32_t id = 0;
        bool operator==(const Window&) const = default;
    };
    struct Region {
        ScreenRect rect;
        bool operator==(const Region&) const = default;
    };
    struct App {
        std::string bundleIdentifier;
        bool operator==(const App&) const = default;
    };
    struct Device {
        std::string id;
        bool operator==(const Device&) const = default;
    };
    // The alternatives' order is the case order, which hashing also follows.
    using Value = std::variant<Display, Window, Region, App, Device>;

    explicit CaptureTarget(Value value) : m_value(std::move(value)) {}

    static CaptureTarget display(std::uint32_t id) { return CaptureTarget(Display{id}); }
    static CaptureTarget window(std::uint32_t id) { return CaptureTarget(Window{id}); }
    static CaptureTarget region(const ScreenRect& rect) { return CaptureTarget(Region{rect}); }
    static CaptureTarget app(std::string bundleIdentifier) {
        return CaptureTarget(App{std::move(bundleIdentifier)});
    }
    static CaptureTarget device(std::string id) { return CaptureTarget(Device{std::move(id)}); }

    const Value& value() const { return m_value; }

    bool operator==(const CaptureTarget&) const = default;

    // {"display":{"id":…}}, {"window":{"id":…}}, {"region":rect}, {"app":{"bundleIdentifier":…}}
    // or {"device":{"id":…}}: exactly one of the five keys. Reading also takes the older
    // {"region":{"_0":rect}}; it is never written.
    nlohmann::ordered_json toJSON() const;
    static CaptureTarget fromJSON(const JSONReader& in);

private:
    Value m_value;
};

} // namespace vorn

template <>
struct std::hash<vorn::CaptureTarget> {
    std::size_t operator()(const vorn::CaptureTarget& target) const noexcept;
};
