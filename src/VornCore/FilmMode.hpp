#pragma once

#include "VornCore/Identity/BuildVariant.hpp"

#include <functional>
#include <string_view>

namespace vorn::platform {
class Environment;
class UserFolders;
} // namespace vorn::platform

// A development-only film mode. In this build it is never available and never on; its
// stored flag is kept so that a development build's preferences keep their meaning.
namespace vorn::FilmMode {

inline constexpr std::string_view environmentName = "KIVVO_FILM_MODE";
inline constexpr std::string_view defaultsKey = "KivvoFilmMode";
inline constexpr std::string_view devDomain = "com.orvaneworks.kivvostudio.dev";

bool isAvailable(BuildVariant variant);

// False whatever it is given; the stored flag is never read.
bool isOn(BuildVariant variant, const platform::Environment& environment,
          const std::function<bool()>& defaultsFlag);

// The boolean under defaultsKey in the domain's settings file; false when the file or the key
// is missing, unreadable or not a boolean.
bool stored(std::string_view domain, const platform::UserFolders& folders);

// Stores true under defaultsKey, or removes the key for false, keeping every other setting.
// The file is replaced atomically and privately. Throws VornError (io_error) when the file
// cannot be written, or holds something other than a JSON object (it is then left alone).
void store(bool on, std::string_view domain, const platform::UserFolders& folders);

} // namespace vorn::FilmMode
