#include "line_end_repair.h"

#include "file_error.h"
#include "safe_file.h"

#include <cstdint>

namespace tonevault {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// The device editor's repair, step for step: fixed windows of three bytes
// that slide over a buffer which shrinks and grows under them. Positions are
// signed because the scan ends are computed as "last - 3" on short content.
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

unsigned repairLineEnds(std::string& bytes) {
    if (bytes.size() > RepairWorkArea)
        return 0;
    std::string work = bytes;
    Repair repair(work);
    if (!repair.run())
        return 0;
    bytes = std::move(work);
    return repair.count();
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
    outcome.count = repairLineEnds(outcome.content);
    if (mode == RepairMode::InPlace && outcome.count > 0) {
        try {
            writeFileAtomically(path, outcome.content);
            outcome.rewritten = true;
        } catch (const FileError&) {
            // A read-only file or folder still opens: the repaired bytes are
            // read from memory and the file stays as it was.
        }
    }
    return outcome;
}

} // namespace tonevault
