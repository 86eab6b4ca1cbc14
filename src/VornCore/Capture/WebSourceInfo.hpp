#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// How many page elements a web-page capture hid.
struct WebHiddenCounts {
    std::int64_t cookieBanners = 0;
    std::int64_t chatWidgets = 0;
    std::int64_t adsBlocked = 0;

    bool isEmpty() const { return cookieBanners == 0 && chatWidgets == 0 && adsBlocked == 0; }

    bool operator==(const WebHiddenCounts&) const = default;

    nlohmann::ordered_json toJSON() const;
    static WebHiddenCounts fromJSON(const JSONReader& in);
};

// Where and how a web page was rendered for a capture. Stored exactly as given: nothing is
// validated or normalised. A plain value: copy it, compare it, send it to any thread.
struct WebSourceInfo {
    std::string url;      // the address the capture was asked to load
    std::string finalURL; // the address of the page finally loaded
    std::optional<std::string> title;
    std::optional<std::int64_t> httpStatus;
    std::string device;              // the device preset the page was rendered as
    std::int64_t viewportWidth = 0;  // CSS pixels
    std::int64_t viewportHeight = 0; // CSS pixels
    double scale = 1;                // image pixels per CSS pixel
    std::string colorScheme;         // "light" or "dark"
    bool fullPage = false;
    std::optional<std::string> selector;
    std::optional<double> pageHeight; // CSS pixels
    bool truncated = false;           // the image stops short of the whole page
    WebHiddenCounts hidden;
    bool signedIn = false;
    std::vector<std::string> warnings; // the page capture's warning codes

    // The site's host name for file names, document sources and the Library: the host of
    // finalURL, else of url, as written (percent-encoded, letter case kept) without one leading
    // "www." and without the port. Absent when neither address has a host, or the host found is
    // empty. Never throws.
    std::optional<std::string> host() const;

    bool operator==(const WebSourceInfo&) const = default;

    // Throws invalid_argument for a scale or page height that is not finite.
    nlohmann::ordered_json toJSON() const;
    static WebSourceInfo fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::WebHiddenCounts> {
    std::size_t operator()(const vorn::WebHiddenCounts& counts) const noexcept;
};

template <>
struct std::hash<vorn::WebSourceInfo> {
    std::size_t operator()(const vorn::WebSourceInfo& info) const noexcept;
};
