#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace tonevault {

// A path as bytes for messages and for the name tests: the native bytes on
// POSIX (a name need not be valid UTF-8), UTF-8 on Windows, where
// path::string() converts to the ANSI code page and throws for a character it
// lacks.
std::string pathText(const std::filesystem::path& path);

// An I/O failure: which file, and the system's reason. Commands let it pass
// to the application's error handler, which shows what() to the user.
class FileError : public std::runtime_error {
  public:
    FileError(const std::filesystem::path& path, const std::string& reason);

    const std::filesystem::path& path() const { return path_; }
    const std::string& reason() const { return reason_; }

  private:
    std::filesystem::path path_;
    std::string reason_;
};

} // namespace tonevault
