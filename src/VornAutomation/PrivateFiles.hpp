#pragma once

#include <filesystem>
#include <string_view>

namespace vorn {

// The owner-only places of the agent's state: folders only this user can enter, and files
// only this user can read, replaced in one step. Stateless; any thread. Every failure is a
// VornError: io_error, or permission_denied for a folder that belongs to someone else.
namespace PrivateFiles {

// Creates the folder (and missing parents) 0700; an existing one must be a real folder, not a
// link, owned by this user, and loses any group or other permission bits.
void prepareDirectory(const std::filesystem::path& folder);

// Writes the bytes to a 0600 file beside the target and renames it over the target, so a
// reader sees the old file or the new one, never half of one. The folder must exist.
void writeAtomically(std::string_view bytes, const std::filesystem::path& target);

} // namespace PrivateFiles

} // namespace vorn
