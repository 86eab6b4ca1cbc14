#include "VornCore/SaveFolder.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"

#include <array>

namespace vorn::SaveFolder {
namespace {

std::vector<std::string> componentsOf(std::string_view path) {
    std::vector<std::string> out;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto piece = path.substr(0, slash);
        if (!piece.empty()) out.emplace_back(piece);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    }
    return out;
}

// Unicode white space and line breaks, in UTF-8: a pasted path often carries a no-break space
// or a line separator at its ends.
// clang-format off
constexpr std::array<std::string_view, 25> whiteSpace{
    " ",            "\t",           "\n",           "\v",           "\f",
    "\r",           "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80",
    "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};
// clang-format on

bool trimOnce(std::string_view& text, bool atFront) {
    const auto matches = [&](std::string_view space) {
        if (text.size() < space.size()) return false;
        return atFront ? text.substr(0, space.size()) == space
                       : text.substr(text.size() - space.size()) == space;
    };
    for (auto space : whiteSpace) {
        if (!matches(space)) continue;
        atFront ? text.remove_prefix(space.size()) : text.remove_suffix(space.size());
        return true;
    }
    return false;
}

std::string_view trimmed(std::string_view text) {
    bool trimming = true;
    while (trimming) trimming = trimOnce(text, true);
    trimming = true;
    while (trimming) trimming = trimOnce(text, false);
    return text;
}

} // namespace

const std::string& folderName() { return ProductIdentity::name(); }

std::filesystem::path defaultFolder(const std::filesystem::path& desktop) {
    return desktop / folderName();
}

std::string normalized(std::string_view path, const std::filesystem::path& home) {
    std::string expanded;
    if (path == "~" || path.substr(0, 2) == "~/")
        expanded = home.string() + std::string(path.substr(1));
    else
        expanded = std::string(path);

    const bool absolute = !expanded.empty() && expanded.front() == '/';
    std::vector<std::string> kept;
    for (auto& component : componentsOf(expanded)) {
        if (component == ".") continue;
        if (component == ".." && absolute) {
            // Above the root is the root.
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(std::move(component));
    }

    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += '/';
        out += kept[i];
    }
    return out;
}

Kind kind(std::string_view path, const std::filesystem::path& desktop,
          const std::filesystem::path& home) {
    const auto trimmedPath = trimmed(path);
    if (trimmedPath.empty()) return Kind::default_;
    const auto folder = normalized(trimmedPath, home);
    if (folder == normalized(defaultFolder(desktop).string(), home)) return Kind::default_;
    if (folder == normalized(desktop.string(), home)) return Kind::desktop;
    return Kind::custom;
}

bool isSameFolder(std::string_view a, std::string_view b, const std::filesystem::path& home) {
    return normalized(a, home) == normalized(b, home);
}

std::vector<std::string> readableComponents(std::string_view path,
                                            const std::filesystem::path& home) {
    auto components = componentsOf(normalized(path, home));
    const auto homeComponents = componentsOf(normalized(home.string(), home));

    const bool insideHome =
        components.size() >= homeComponents.size() &&
        std::equal(homeComponents.begin(), homeComponents.end(), components.begin());
    if (insideHome) {
        components.erase(components.begin(),
                         components.begin() + static_cast<std::ptrdiff_t>(homeComponents.size()));
        if (components.empty()) return {"Home"};
        return components;
    }
    if (components.empty()) return {"/"};
    if (components.front() == "Volumes" && components.size() >= 2)
        components.erase(components.begin());
    return components;
}

std::string readableName(std::string_view path, const std::filesystem::path& home) {
    std::string out;
    for (const auto& component : readableComponents(path, home)) {
        if (!out.empty()) out += " \u203A ";
        out += component;
    }
    return out;
}

} // namespace vorn::SaveFolder
