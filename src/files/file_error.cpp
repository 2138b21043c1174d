/*
 * Builds FileError messages from the reason, a colon and the path's bytes.
 */
#include "file_error.h"

namespace tonevault {

std::string pathText(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string utf8 = path.u8string();
    // Copies the char8_t bytes into a plain string unchanged.
    return std::string(utf8.begin(), utf8.end());
#else
    return path.native();
#endif
}

FileError::FileError(const std::filesystem::path& path, const std::string& reason)
    : std::runtime_error(reason + ": " + pathText(path)), path_(path), reason_(reason) {}

} // namespace tonevault
