#pragma once

#include "VornAutomation/AutomationMethod.hpp"

#include "VornDocument/Document/VornPackage.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorn {

namespace platform {
class Environment;
}

// Which files agents may name as inputs, whether reading one needs the library scope, and the
// safe reading of such a file or document package. A path is checked twice: by its canonical
// name before consent is asked, and through the open descriptor's real path when it is read,
// so a symbolic link, a second hard link or a file swapped in between cannot lead outside the
// allowed folders.
//
// An immutable value; every operation is synchronous, reentrant and blocks on file I/O.
// Failures are VornError values; messages quote the path as the caller gave it.
class SourcePathPolicy {
public:
    // The largest file, and the largest total of one package's files.
    static constexpr std::int64_t maxSourceBytes = 536'870'912;

    struct CheckedFile {
        std::filesystem::path url; // the real location, as the open descriptor reports it
        VornPackage::Bytes data;
        bool operator==(const CheckedFile&) const = default;
    };
    struct CheckedPackage {
        std::filesystem::path url; // the real location, taken after reading
        VornPackage::Files files;
        bool operator==(const CheckedPackage&) const = default;
    };
    using CheckedSource = std::variant<CheckedFile, CheckedPackage>;

    // Absent: no restriction on where sources lie; present but empty: nothing is allowed.
    std::optional<std::vector<std::filesystem::path>> allowedRoots = std::nullopt;
    // Folders whose contents need the library scope, compared ignoring letter case.
    std::vector<std::filesystem::path> libraryRoots{};

    bool operator==(const SourcePathPolicy&) const = default;

    // <support>/Library and <support>/agent-input (where input copies are staged).
    static std::filesystem::path defaultLibraryDirectory(const std::filesystem::path& support);
    static std::filesystem::path defaultStagingDirectory(const std::filesystem::path& support);
    // $TMPDIR when it is absolute, else the system's temporary folder.
    static std::filesystem::path processTemporaryDirectory(const platform::Environment& env);
    // The agent captures, input and Library folders, the process's temporary folder and /tmp;
    // the Library folder also needs the library scope. Built afresh on every call.
    static SourcePathPolicy defaultPolicy(const std::filesystem::path& support,
                                          const platform::Environment& environment);

    // The comparison form of an absolute path: the deepest existing prefix resolved through
    // realpath, the rest applied lexically ("." skipped, ".." climbing). Nothing for a path
    // that does not begin with "/".
    static std::optional<std::string> canonicalPath(std::string_view path);
    // Whether the path, taken as given, is the root's canonical path or lies below it.
    static bool pathIsInside(std::string_view path, const std::filesystem::path& root,
                             bool caseInsensitive);

    // {library} for a path in a Library root, else empty. Throws invalid_argument for a
    // relative path and permission_denied for one outside the allowed roots.
    std::set<ConsentScope> scopes(std::string_view path) const;

    // Opens and reads the file or package, checking its real location against `authorized`
    // (or, when none is given, against what the path needs). Refuses symbolic links at the
    // last component and inside packages, extra hard links (under allowed roots), pipes and
    // devices without blocking, and more than maxSourceBytes.
    CheckedSource openSource(std::string_view path,
                             const std::optional<std::set<ConsentScope>>& authorized) const;

private:
    bool allows(std::string_view canonical) const;
    bool isInLibrary(std::string_view canonical) const;
    CheckedSource readOpened(int descriptor, const std::set<ConsentScope>& checked,
                             std::string_view path) const;
    std::string checkedLocation(int descriptor, const std::set<ConsentScope>& checked,
                                std::string_view path) const;
    VornPackage::Files readPackage(int descriptor, std::string_view path) const;
    std::optional<VornPackage::Bytes> readMember(int folder, const std::string& name,
                                                 std::string_view path, std::int64_t& total) const;
};

} // namespace vorn
