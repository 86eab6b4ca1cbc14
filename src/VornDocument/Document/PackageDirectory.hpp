#pragma once

#include "VornDocument/Document/VornPackage.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorn {

// An open folder of a package, reached by descriptor. Every entry is looked up relative to it,
// by one name that holds no "/", and no call follows a symbolic link in that name, so nothing
// inside a package can redirect a read, write or removal outside it. Calls report failures as
// error numbers (0 for success) and leave the wording to the caller. Move-only; one thread at a
// time.
class PackageDirectory {
public:
    PackageDirectory(PackageDirectory&& other) noexcept;
    PackageDirectory& operator=(PackageDirectory&& other) noexcept;
    PackageDirectory(const PackageDirectory&) = delete;
    PackageDirectory& operator=(const PackageDirectory&) = delete;
    ~PackageDirectory();

    // The folder at the path (relative to the working folder); a final symbolic link gives
    // ELOOP and anything but a folder ENOTDIR.
    static int open(const std::string& path, std::optional<PackageDirectory>& opened);
    // The sub-folder of this one with the name, under the same rule.
    int openChild(const std::string& name, std::optional<PackageDirectory>& opened) const;

    // The entry's own type; nothing when it cannot be examined (most often: nothing there).
    std::optional<VornPackage::FileType> typeOf(const std::string& name) const;

    // The whole content of a regular file. A symbolic link gives ELOOP and anything else but a
    // regular file `notRegular`, even when the entry changed since typeOf looked at it. A file
    // of more than `maximumSize` bytes, or one whose bytes cannot be allocated, gives ENOMEM
    // before its content is read.
    int readFile(const std::string& name, VornPackage::Bytes& content,
                 std::uint64_t maximumSize) const;
    static constexpr int notRegular = -1;

    // The names of the entries, "." and ".." left out, in the order the system lists them.
    int list(std::vector<std::string>& names) const;

    // A new folder, or a new file written whole and flushed, with the process's default
    // permissions; an existing entry of the name gives EEXIST.
    int makeFolder(const std::string& name) const;
    int writeFile(const std::string& name, std::span<const std::uint8_t> content) const;
    // Flushes the folder's own entries.
    int sync() const;

    // Removes the entry and, for a folder, everything in it, without following any link.
    int remove(const std::string& name) const;

    // Exchanges two names of this folder (both must exist), or moves one to a free name.
    int exchange(const std::string& from, const std::string& to) const;
    int moveToFreeName(const std::string& from, const std::string& to) const;

    int descriptor() const { return m_descriptor; }

private:
    explicit PackageDirectory(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
};

// The system's description of an error number ("No such file or directory").
std::string errorDescription(int errorNumber);

} // namespace vorn
