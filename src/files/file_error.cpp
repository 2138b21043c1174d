#include "file_error.h"

namespace tonevault {

namespace {

// The name as it is shown: on Windows path::string() converts to the ANSI
// code page and throws for a character it lacks, so UTF-8 is used there.
std::string shownName(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    return path.string();
#endif
}

} // namespace

FileError::FileError(const std::filesystem::path& path, const std::string& reason)
    : std::runtime_error(reason + ": " + shownName(path)), path_(path), reason_(reason) {}

} // namespace tonevault
