#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tonevault {

// Replaces the file at `path` with `bytes`: written to a temporary file in
// the same folder, flushed, then renamed over the target. On failure throws
// FileError, the old file is intact and no temporary file is left behind.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads at most `limit` bytes of a regular file. A folder, FIFO or device is
// refused with a FileError before anything is read, so nothing blocks or
// runs forever.
std::string readFilePrefix(const std::filesystem::path& path, std::size_t limit);

} // namespace tonevault
