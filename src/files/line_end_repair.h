#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace tonevault {

// The repair's work area holds the file's content, insertions included.
inline constexpr std::size_t RepairWorkArea = 16385;

// Normalises line ends in memory: CR CR LF becomes CR LF, a lone LF becomes
// CR LF, and lone LFs at the very end are dropped, by two scans of fixed
// three-byte windows. Returns the number of repairs. Content that is, or would
// grow, larger than the work area is left unchanged with the count 0.
unsigned repairLineEnds(std::string& bytes);

struct RepairOutcome {
    unsigned count = 0;     // repairs made
    std::string content;    // the file's bytes after the repair
    bool rewritten = false; // the file on disk was replaced
    // The file did not fit the work area: it was left alone, and `content`
    // holds only its first RepairWorkArea + 1 bytes.
    bool tooBig = false;
};

enum class RepairMode { InPlace, InMemory };

// Repairs `bytes`, the whole content of the file at `path`, and in InPlace
// mode writes them back atomically when at least one repair was made. A
// failed rewrite (read-only file or folder) is no error: the file stays as it
// was and `bytes` hold the repaired content all the same. Sets *rewritten
// when the file was replaced.
unsigned repairFileBytes(const std::filesystem::path& path, std::string& bytes, RepairMode mode,
                         bool* rewritten = nullptr);

// Reads the file (at most RepairWorkArea + 1 bytes, to learn that it is too
// big), repairs it, and in InPlace mode rewrites it atomically when at least
// one repair was made. When the rewrite fails (read-only file or folder) the
// repaired content is still returned. An empty path gives an empty outcome.
// Throws FileError when the file cannot be read.
RepairOutcome RepairLineEnds(const std::filesystem::path& path,
                             RepairMode mode = RepairMode::InPlace);

} // namespace tonevault
