#include "line_end_repair.h"

#include "file_error.h"
#include "file_lock.h"
#include "safe_file.h"

#include <cstdint>
#include <cstring>

namespace tonevault {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// The repair works on fixed windows of three bytes whose positions are set
// before each scan, while the buffer shrinks and grows under them; where a
// scan ends therefore depends on what it repaired, and files repaired before
// keep coming out the same. Positions are signed because the scan ends are
// computed as "last - 3" on short content.
class Repair {
  public:
    explicit Repair(std::string& bytes) : bytes_(bytes) {}

    // False when an insertion would need more room than the work area has.
    bool run() {
        const auto m = static_cast<std::int64_t>(bytes_.size());
        if (m >= 4) {
            const std::int64_t firstEnd = m - 4;
            for (std::int64_t i = 0; i <= firstEnd; ++i)
                if (!examine(i))
                    return false;
            const std::int64_t q = firstEnd;
            const std::int64_t secondEnd = last() - 3;
            if (q < secondEnd)
                for (std::int64_t i = q; i <= secondEnd; ++i)
                    if (!examine(i))
                        return false;
        }
        // Lone LFs at the very end are dropped, not turned into line ends.
        while (bytes_.size() >= 2 && bytes_.back() == LF && bytes_[bytes_.size() - 2] != CR) {
            bytes_.pop_back();
            ++count_;
        }
        return true;
    }

    unsigned count() const { return count_; }

  private:
    std::int64_t last() const { return static_cast<std::int64_t>(bytes_.size()) - 1; }

    bool examine(std::int64_t i) {
        const auto at = static_cast<std::size_t>(i);
        if (i + 2 <= last() && bytes_[at] == CR && bytes_[at + 1] == CR && bytes_[at + 2] == LF) {
            bytes_.erase(at, 1);
            ++count_;
        } else if (i + 1 <= last() && bytes_[at + 1] == LF && bytes_[at] != CR) {
            if (bytes_.size() + 1 > RepairWorkArea)
                return false;
            bytes_.insert(at + 1, 1, CR);
            ++count_;
        }
        return true;
    }

    std::string& bytes_;
    unsigned count_ = 0;
};

} // namespace

bool needsRepair(std::string_view bytes) {
    // Only an LF can be repaired: one without a CR before it, or the LF of a
    // CR CR LF (an LF at position 0 is never changed). A file with neither is
    // left exactly as it is by every rule, so it needs no copy and no scan.
    for (std::size_t at = 1; at < bytes.size(); ++at) {
        const void* lf = std::memchr(bytes.data() + at, LF, bytes.size() - at);
        if (!lf)
            return false;
        at = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data());
        if (bytes[at - 1] != CR || (at >= 2 && bytes[at - 2] == CR))
            return true;
    }
    return false;
}

namespace {

// repairLineEnds, and where a repair was made, the bytes as they were are
// moved into `*before` (when given) instead of being dropped.
unsigned repairKeeping(std::string& bytes, std::string* before) {
    if (bytes.size() > RepairWorkArea || !needsRepair(bytes))
        return 0;
    std::string work = bytes;
    Repair repair(work);
    if (!repair.run())
        return 0;
    if (before)
        *before = std::move(bytes);
    bytes = std::move(work);
    return repair.count();
}

} // namespace

unsigned repairLineEnds(std::string& bytes) {
    return repairKeeping(bytes, nullptr);
}

unsigned repairFileBytes(const std::filesystem::path& path, std::string& bytes, RepairMode mode,
                         bool* rewritten) {
    // The bytes as read, to see before a rewrite that the file still holds
    // them: the repair hands them over when it changed anything, so a file
    // that needs no repair is not copied.
    std::string read;
    const unsigned count = repairKeeping(bytes, mode == RepairMode::InPlace ? &read : nullptr);
    if (mode == RepairMode::InPlace && count > 0) {
        try {
            // Rewritten under the writers' lock, and only while the file
            // still holds what was read: a change another program saved in
            // the meantime is not undone.
            const WriteLock lock = lockForWriting(path);
            if (readFilePrefix(path, read.size() + 1) != read)
                return count;
            writeFileAtomically(path, bytes);
            if (rewritten)
                *rewritten = true;
        } catch (const FileError&) {
            // A read-only file or folder still opens: the repaired bytes are
            // read from memory and the file stays as it was.
        }
    }
    return count;
}

RepairOutcome RepairLineEnds(const std::filesystem::path& path, RepairMode mode) {
    RepairOutcome outcome;
    if (path.empty())
        return outcome;
    // One byte more than the work area tells a file that does not fit without
    // reading the rest of it.
    outcome.content = readFilePrefix(path, RepairWorkArea + 1);
    if (outcome.content.size() > RepairWorkArea) {
        outcome.tooBig = true;
        return outcome;
    }
    outcome.count = repairFileBytes(path, outcome.content, mode, &outcome.rewritten);
    return outcome;
}

} // namespace tonevault
