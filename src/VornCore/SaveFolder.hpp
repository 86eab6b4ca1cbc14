#pragma once

#include "VornCore/JSON/RawValues.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The shared rules about the folder captures are saved into: where the default folder is,
// which kind of folder a stored path names, when two paths name the same folder, and how a
// folder is shown to a person. Paths are compared as text after normalising: the file system
// is never asked, and nothing is created.
namespace vorn::SaveFolder {

enum class Kind {
    default_, // no folder set, or the product's folder on the Desktop
    desktop,  // the Desktop itself
    custom,   // any other folder
};

inline constexpr RawValueTable<Kind, 3> kindRawValues{{
    {Kind::default_, "default"},
    {Kind::desktop, "desktop"},
    {Kind::custom, "custom"},
}};

constexpr std::string_view rawValue(Kind kind) { return rawValueIn(kindRawValues, kind); }

// The running variant's product name.
const std::string& folderName();

// desktop/<folderName>
std::filesystem::path defaultFolder(const std::filesystem::path& desktop);

// A leading "~" stands for `home`, the user's home folder as the caller's folders give it.
Kind kind(std::string_view path, const std::filesystem::path& desktop,
          const std::filesystem::path& home);

bool isSameFolder(std::string_view a, std::string_view b, const std::filesystem::path& home);

// The folder as a short breadcrumb: relative to the home folder when inside it ("Home" for
// the home folder itself), "/" for the root, an external volume by its own name first.
std::vector<std::string> readableComponents(std::string_view path,
                                            const std::filesystem::path& home);
// The components joined with " › ".
std::string readableName(std::string_view path, const std::filesystem::path& home);

// The path with "~" expanded, empty and "." components dropped, ".." resolved in absolute
// paths, and no trailing "/" (except the root itself).
std::string normalized(std::string_view path, const std::filesystem::path& home);

} // namespace vorn::SaveFolder
