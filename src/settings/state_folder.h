#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tonevault {

// Looks an environment variable up; nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> processEnvironment(const char* name);

// The program's own folder for what it keeps between runs that is neither a
// setting nor the user's document (the history of replaced banks, the
// recovery copies): $XDG_STATE_HOME/tonevault, else
// ~/.local/state/tonevault; on Windows the local application data folder's
// tonevault. A relative XDG_STATE_HOME is ignored, as the base directory
// rules ask. Throws std::runtime_error when no home folder is known. The
// standard library alone, so tonevault-cli finds the same folder.
std::filesystem::path stateFolder(const EnvironmentLookup& environment = processEnvironment);

} // namespace tonevault
