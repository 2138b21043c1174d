#pragma once

#include "model/bank.h"

#include <chrono>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonevault {

// Why a bank was kept: the window closed, a bank was opened or dropped over
// it, Clear Bank emptied it, it was found after a run that did not close, or
// an entry was restored over it. Each of these happens only to a bank with
// changes that are in no file.
enum class HistoryReason { Closed, Replaced, Cleared, Crashed, Restored };

std::string_view reasonName(HistoryReason reason);

// What an entry's file name says: its UTC time to the second and its reason,
// "2026-12-17T09-41-05Z-closed.ktb". A second and later entry of the same
// second carry "-2", "-3" ... before the extension, so no entry ever takes
// another's name and the order within the second is kept.
struct HistoryName {
    std::chrono::sys_seconds time;
    HistoryReason reason = HistoryReason::Closed;
    int sequence = 1;

    std::string fileName() const;
    static std::optional<HistoryName> parse(std::string_view fileName);
};

struct HistoryEntry {
    std::filesystem::path path;
    HistoryName name;
    std::uintmax_t size = 0;
    // The bank file the bank came from (last opened or saved), as an absolute
    // path; empty when there was none or it is not known.
    std::filesystem::path source;
};

// An entry next to the file it came from, as both are now.
struct SourceComparison {
    std::optional<int> changedSlots; // slots whose bytes differ
    std::string problem;             // why no count: the source's read error
};
SourceComparison compareWithSource(const HistoryEntry& entry);

// The banks an editor threw away and the recovery copies of running editors,
// as plain bank files under one state folder the caller names. The entries
// are in its "history" folder; each one is the bank's 73,920 bytes and
// nothing else; the file the bank came from rides on the entry as a file
// tag (an extended attribute), so no second file lies beside it and tools
// that read banks see a bank. Folders are made on first use, readable by
// their owner alone.
class HistoryStore {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr std::size_t MaxEntries = 100;
    static constexpr std::uintmax_t MaxBytes = 50'000'000;

    explicit HistoryStore(std::filesystem::path stateFolder,
                          Clock clock = &std::chrono::system_clock::now);

    const std::filesystem::path& stateFolder() const { return stateFolder_; }
    std::filesystem::path folder() const { return stateFolder_ / "history"; }

    // The entries, newest first. Files of other names are not entries; no
    // folder yet means no entries. Throws FileError when the folder cannot
    // be read.
    std::vector<HistoryEntry> entries() const;

    // An entry by the number entries() gives it (1 is the newest) or by its
    // file name; nothing when there is none.
    std::optional<HistoryEntry> find(std::string_view id) const;

    // Keeps `bank` as the newest entry, from `source` (empty: none), then
    // removes the oldest entries beyond MaxEntries or MaxBytes. A bank equal
    // to the newest entry byte for byte is not kept twice: nothing is written
    // and nothing is returned. Throws FileError (the folder or the entry
    // named) when it cannot be written.
    std::optional<HistoryEntry> add(const Bank& bank, HistoryReason reason,
                                    const std::filesystem::path& source);

    // The recovery copy of the editor running as process `pid`.
    std::filesystem::path recoveryPath(long pid) const;
    // Replaces it with `bank`, without the flush to disk a saved file gets:
    // it is rewritten on every change, and a reader still never sees half of
    // it. Throws FileError.
    void writeRecovery(long pid, const Bank& bank, const std::filesystem::path& source);
    // Removes it; a copy already gone is no error. Throws FileError.
    void removeRecovery(long pid);
    // At start-up, before this editor writes its own: every recovery copy of
    // an editor that no longer runs (or of an earlier process with this
    // process's id) was left by a run that did not close. Each becomes a
    // "crashed" entry unless it holds nothing lost (it equals the file it
    // came from, or without one, a new editor's bank), and is then removed; copies of running
    // editors stay. A copy that cannot be kept as an entry stays where it is for the next start,
    // and the first such failure is thrown once all were tried. Returns the entries written.
    std::vector<HistoryEntry> adoptStaleRecoveries(long ownPid,
                                                   const std::function<bool(long)>& isRunning);

  private:
    void makeFolders() const;
    void prune() const;

    std::filesystem::path stateFolder_;
    Clock clock_;
};

// Whether a process of that id runs (one owned by another user counts).
bool processIsRunning(long pid);
long currentProcessId();

} // namespace tonevault
