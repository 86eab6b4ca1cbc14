#pragma once

#include "VornDocument/Document/VornPackage.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace vorn {

// The content digest of a result in the agent captures folder, with the very bytes it was
// computed over, so a caller that checks the digest and then uses the content sees exactly what
// was hashed without reading the disk again. Pure; any thread.
namespace AgentOutputDigest {

using Bytes = VornPackage::Bytes;
// Every regular file under a package folder, by "/" + its path relative to the folder.
using PackageContent = std::map<std::string, Bytes>;

struct Snapshot {
    std::string digest; // SHA-256, 64 lower-case hexadecimal digits
    std::variant<Bytes, PackageContent> content;

    bool operator==(const Snapshot&) const = default;

    // The package's member and asset files as the package reader takes them; nothing for a
    // single file. Files elsewhere in the folder are left out (the digest still covers them).
    std::optional<VornPackage::Files> packageFiles() const;
};

// A regular file hashes as its bytes alone, equal to the usual SHA-256 checksum. A folder
// hashes as every regular file at any depth, in key order, each key's UTF-8 bytes followed
// directly by the file's bytes. Nothing for a missing or unreadable item, a symbolic link given
// or found anywhere inside, or any other kind of item.
std::optional<Snapshot> snapshot(const std::filesystem::path& path);

} // namespace AgentOutputDigest

} // namespace vorn
