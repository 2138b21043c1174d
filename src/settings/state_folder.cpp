/*
 * Finds the per-user folder where the program keeps its state between runs. Environment variables
 * are read through a lookup function that can be swapped, and processEnvironment is the default
 * one. stateFolder rejects each candidate variable that is unset, empty or relative, and appends
 * the program's folder name to the first one that passes. It throws when none passes.
 */
#include "state_folder.h"

#include <cstdlib>
#include <stdexcept>

namespace tonevault {

namespace {

// On Windows the string is taken as UTF-8, as processEnvironment produces it, and goes through
// u8string so that non-ASCII folder names survive. On POSIX the bytes pass through unchanged.
std::filesystem::path fromEnvironment(const std::string& value) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(value.begin(), value.end()));
#else
    return std::filesystem::path(value);
#endif
}

} // namespace

std::optional<std::string> processEnvironment(const char* name) {
#ifdef _WIN32
    // The wide environment, as UTF-8: the ANSI copy loses characters.
    std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wide.c_str());
    if (!value)
        return std::nullopt;
    // The wide value goes through filesystem::path to get its UTF-8 spelling.
    const std::u8string utf8 = std::filesystem::path(value).u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
#endif
}

std::filesystem::path stateFolder(const EnvironmentLookup& environment) {
    auto absoluteFolder = [&](const char* name) -> std::optional<std::filesystem::path> {
        const std::optional<std::string> value = environment(name);
        // An empty value counts as unset, so an empty XDG_STATE_HOME falls through to HOME.
        if (!value || value->empty())
            return std::nullopt;
        std::filesystem::path path = fromEnvironment(*value);
        if (!path.is_absolute())
            return std::nullopt;
        return path;
    };
#ifdef _WIN32
    if (const auto local = absoluteFolder("LOCALAPPDATA"))
        return *local / "tonevault";
    throw std::runtime_error("No folder for the program's state: LOCALAPPDATA is not set");
#else
    if (const auto state = absoluteFolder("XDG_STATE_HOME"))
        return *state / "tonevault";
    if (const auto home = absoluteFolder("HOME"))
        return *home / ".local" / "state" / "tonevault";
    throw std::runtime_error("No folder for the program's state: HOME is not set");
#endif
}

} // namespace tonevault
