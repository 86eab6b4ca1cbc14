#include "VornAutomation/PrivateFiles.hpp"

#include "VornAutomation/POSIXSocket.hpp"

#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornCore/VornError.hpp"

#include "Platform/Folders/FileCalls.hpp"

namespace vorn::PrivateFiles {

namespace FileCalls = platform::FileCalls;

void prepareDirectory(const std::filesystem::path& folder) {
    const std::string path = folder.string();
    if (const int error = FileCalls::createDirectories(path, 0700))
        throw VornError::io("Could not create " + path + ": " + FileCalls::errorText(error));
    FileCalls::LinkStatus status;
    if (const int error = FileCalls::linkStatus(path, status))
        throw VornError::io(POSIXSocket::errnoMessage("lstat(" + path + ")", error));
    if (!status.isDirectory) throw VornError::io(path + " is not a directory");
    if (status.ownerUID != FileCalls::currentUID())
        throw VornError::permissionDenied(path + " is owned by another user");
    // The owner's own bits are left alone: a 0500 folder stays read-only for its owner too.
    if ((status.mode & 077) != 0) {
        if (const int error = FileCalls::changeMode(path, 0700))
            throw VornError::io(POSIXSocket::errnoMessage("chmod(" + path + ")", error));
    }
}

void writeAtomically(std::string_view bytes, const std::filesystem::path& target) {
    // No fsync: the rename gives all-or-nothing replacement, which is what readers rely on;
    // these small state files are rewritten often and need no durability across power loss.
    AtomicFileWriter::write(bytes, target,
                            {.permissions = 0600,
                             .overwrite = true,
                             .createParentDirectories = false,
                             .directoryPermissions = 0700,
                             .sync = false});
}

} // namespace vorn::PrivateFiles
