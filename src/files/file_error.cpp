#include "file_error.h"

namespace tonevault {

FileError::FileError(const std::filesystem::path& path, const std::string& reason)
    : std::runtime_error(reason + ": " + path.string()), path_(path), reason_(reason) {}

} // namespace tonevault
