#pragma once

#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/SaveCopy.hpp"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

namespace platform {
class Environment;
class UserFolders;
} // namespace platform

// The lower-case extensions (no dot) a method's result may be saved as with "saveTo"; empty for
// the methods whose result is never a single file.
const std::set<std::string>& saveCopyExtensions(AutomationMethod method);

// Reads the "saveTo" member out of any params object without knowing the method.
struct SaveCopyEnvelope {
    std::optional<SaveCopyRequest> saveTo = std::nullopt;
    static SaveCopyEnvelope fromJSON(const JSONReader& in);
};

// The rules for copies of agent results into the user's own folders: where a copy may go
// (checked before the method runs), the copy itself (after it succeeded), the folders never
// written and the short form of paths shown to people. Messages call the option "output_path",
// the name agents see it under.
//
// An immutable value; every operation is a blocking file-system sequence that holds no lock and
// may run on any thread. Races with other processes are closed by working on descriptors: the
// source is checked and copied through one descriptor opened without following links, the
// destination folder is opened without following links and its real path compared with the
// checked one, and the copy is renamed into place relative to that folder without replacing
// anything unless asked to.
class SaveCopyPolicy {
public:
    // A checked destination, valid for the request that resolved it.
    struct Destination {
        std::string folder;                                 // canonical
        std::optional<std::string> fileName = std::nullopt; // absent: keep the result's name
        bool overwrite = false;
        bool insideCaptures = false;

        // The folder with the file name appended, or the folder alone.
        std::string path() const;
        bool operator==(const Destination&) const = default;
    };

    std::filesystem::path capturesDirectory{};           // the only place copies are taken from
    std::filesystem::path homeDirectory{};               // for "too broad" and the "~" form
    std::vector<std::filesystem::path> refusedRoots{};   // never written, nor anything below
    std::vector<std::filesystem::path> temporaryRoots{}; // writable even inside a refused root
    // Where removable disks are mounted: too broad themselves, writable below even inside a
    // refused root (/run/media/<user> lies in /run).
    std::vector<std::filesystem::path> volumeRoots{};

    bool operator==(const SaveCopyPolicy&) const = default;

    // The system folders, the user's data, configuration and cache folders, the product's
    // support folder and, when given, the install prefix are refused; the process's temporary
    // folder and /tmp are temporary roots; /media, /mnt and /run/media/<user> are volume roots.
    static SaveCopyPolicy standard(const std::filesystem::path& capturesDirectory,
                                   const platform::UserFolders& folders,
                                   const platform::Environment& environment,
                                   const std::optional<std::filesystem::path>& installPrefix);

    // Checks a request before the method runs; reads the file system, writes nothing.
    Destination resolve(const SaveCopyRequest& request, AutomationMethod method) const;
    // Copies a result file of the captures folder to a resolved destination. On failure the
    // destination folder is left as it was: no temporary file, no partial file.
    SavedCopy write(const std::string& source, const Destination& destination) const;
    // The home folder as "~", paths below it as "~/…", any other path unchanged.
    std::string display(std::string_view path) const;
    // Throws when a canonical folder is too broad, refused or hidden.
    void checkFolder(const std::string& folder) const;

    // The real path of an open descriptor, or nothing.
    static std::optional<std::string> location(int descriptor);

private:
    std::string canonicalOrSelf(const std::filesystem::path& path) const;
};

} // namespace vorn
