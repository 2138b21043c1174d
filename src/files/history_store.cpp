/*
 * Keeps discarded banks as timestamped files in a history folder, and per-process recovery copies
 * in the state folder itself. HistoryName turns a UTC second, a reason and a sequence into a file
 * name and back. entries() lists only files whose names parse, newest first. add() skips a bank
 * equal to the newest entry, picks a free sequence within its second, writes without replacing,
 * then lets prune() trim by count and size. The source path travels as a file tag that sourceOf
 * reads back, and adoptStaleRecoveries() turns the copies of dead processes into Crashed entries
 * through add().
 */
#include "history_store.h"

#include "bank_file.h"
#include "file_error.h"
#include "safe_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tonevault {

namespace fs = std::filesystem;

namespace {

// The order must match HistoryReason: reasonName indexes this array by the enum value, and parse
// turns the found index back into the enum.
constexpr std::array<std::string_view, 5> ReasonNames = {"closed", "replaced", "cleared", "crashed",
                                                         "restored"};
constexpr char Extension[] = ".ktb";
constexpr char SourceTag[] = "tonevault.source";
constexpr char RecoveryPrefix[] = "recovery-";

// Borrows the bank's storage, so the bank must outlive the view it returns.
std::string_view bankBytes(const Bank& bank) {
    return {reinterpret_cast<const char*>(bank.records().data()), BankFileSize};
}

// Reads a whole bank's bytes, one more to tell a longer file.
std::string readBankBytes(const fs::path& path) {
    // A result longer than BankFileSize marks a file that is not a bank, and a shorter one a
    // cut-off file; either fails an equality test against bankBytes.
    return readFilePrefix(path, BankFileSize + 1);
}

// Digits only, exactly `width` of them.
std::optional<int> number(std::string_view text, std::size_t width) {
    // Any other length fails, so "7" is refused for a two-digit field. No sign or space is
    // accepted. Example: "09" gives 9.
    if (text.size() != width)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// On Windows the tag text is taken as UTF-8 through u8string; elsewhere its bytes are used as they
// are.
fs::path pathFromTag(const std::string& text) {
#ifdef _WIN32
    return fs::path(std::u8string(text.begin(), text.end()));
#else
    return fs::path(text);
#endif
}

// The path is made absolute and normalised so it still names the same file whatever the current
// folder is when it is read back; if absolute() fails, it is stored as given.
std::optional<FileTag> sourceTag(const fs::path& source) {
    if (source.empty())
        return std::nullopt;
    std::error_code ec;
    const fs::path absolute = fs::absolute(source, ec);
    return FileTag{SourceTag, pathText(ec ? source : absolute.lexically_normal())};
}

// A missing tag and an empty tag both give an empty path, which callers treat as having no source.
fs::path sourceOf(const fs::path& file) {
    const std::optional<std::string> tag = readFileTag(file, SourceTag);
    return tag && !tag->empty() ? pathFromTag(*tag) : fs::path();
}

// Accepts only "recovery-<pid>.ktb" with a positive decimal id and no leading zero, the form
// recoveryPath writes. Example: "recovery-4213.ktb" gives 4213, while "recovery-042.ktb",
// "recovery-0.ktb" and "recovery-.ktb" give nothing.
std::optional<long> recoveryPid(const std::string& fileName) {
    const std::string_view name(fileName);
    const std::size_t prefix = std::strlen(RecoveryPrefix);
    const std::size_t suffix = std::strlen(Extension);
    if (name.size() <= prefix + suffix || name.substr(0, prefix) != RecoveryPrefix ||
        name.substr(name.size() - suffix) != Extension)
        return std::nullopt;
    const std::string_view digits = name.substr(prefix, name.size() - prefix - suffix);
    long pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0 ||
        digits.front() == '0')
        return std::nullopt;
    return pid;
}

// Sorts by time, then by sequence, both descending, and finally by file name so ties keep a fixed
// order. Example: "...09-41-05Z-closed-2.ktb" sorts before "...09-41-05Z-closed.ktb".
bool newerFirst(const HistoryEntry& a, const HistoryEntry& b) {
    if (a.name.time != b.name.time)
        return a.name.time > b.name.time;
    if (a.name.sequence != b.name.sequence)
        return a.name.sequence > b.name.sequence;
    return a.path.filename() > b.path.filename();
}

// Makes the missing folders of `folder`, each readable by its owner alone:
// they hold the user's work. Folders already there keep their mode.
void makePrivateFolder(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return;
    // The parent is made first; the parent != folder test stops at a root, whose parent is itself.
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder)
        makePrivateFolder(parent);
#ifdef _WIN32
    fs::create_directory(folder, ec);
    if (ec)
        throw FileError(folder, ec.message());
#else
    // EEXIST is tolerated because another process may create the folder between the check and
    // mkdir; the next check then catches a non-folder of that name and reports it as ENOTDIR.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError(folder, std::generic_category().message(errno));
    if (!fs::is_directory(folder, ec))
        throw FileError(folder, std::generic_category().message(ENOTDIR));
#endif
}

} // namespace

// Only the five declared reasons index inside the array.
std::string_view reasonName(HistoryReason reason) {
    return ReasonNames[static_cast<std::size_t>(reason)];
}

// Splits the time into its UTC day and the time of day. Example: 2026-12-17 09:41:05 with Replaced
// and sequence 2 gives "2026-12-17T09-41-05Z-replaced-2.ktb". Sequence 1 adds no suffix, matching
// parse, which accepts suffixes only from 2 up.
std::string HistoryName::fileName() const {
    using namespace std::chrono;
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02uT%02d-%02d-%02dZ-",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    std::string name = stamp;
    name += reasonName(reason);
    if (sequence > 1) {
        name += '-';
        name += std::to_string(sequence);
    }
    return name + Extension;
}

std::optional<HistoryName> HistoryName::parse(std::string_view name) {
    using namespace std::chrono;
    // 2026-12-17T09-41-05Z-
    constexpr std::size_t StampLength = 21;
    const std::size_t suffix = std::strlen(Extension);
    // The name must be longer than the stamp plus the extension, so at least one character is left
    // for the reason.
    if (name.size() <= StampLength + suffix || name.substr(name.size() - suffix) != Extension)
        return std::nullopt;
    const std::string_view stamp = name.substr(0, StampLength);
    if (stamp[4] != '-' || stamp[7] != '-' || stamp[10] != 'T' || stamp[13] != '-' ||
        stamp[16] != '-' || stamp[19] != 'Z' || stamp[20] != '-')
        return std::nullopt;
    const auto y = number(stamp.substr(0, 4), 4), mo = number(stamp.substr(5, 2), 2),
               d = number(stamp.substr(8, 2), 2), h = number(stamp.substr(11, 2), 2),
               mi = number(stamp.substr(14, 2), 2), s = number(stamp.substr(17, 2), 2);
    // Hours, minutes and seconds are range-checked here; date.ok() below rejects impossible days
    // such as February 30.
    if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 || *s > 59)
        return std::nullopt;
    const year_month_day date{year(*y), month(static_cast<unsigned>(*mo)),
                              day(static_cast<unsigned>(*d))};
    if (!date.ok())
        return std::nullopt;

    // For the example above this is "replaced-2"; a dash in it splits off the sequence.
    std::string_view rest = name.substr(StampLength, name.size() - StampLength - suffix);
    HistoryName result;
    result.time = sys_days(date) + hours(*h) + minutes(*mi) + seconds(*s);
    // With no dash the sequence stays 1. After a dash the text must be a decimal number from 2 up
    // with no leading zero, so "-1", "-02" and a bare "-" are refused.
    if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
        const std::string_view digits = rest.substr(dash + 1);
        int sequence = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), sequence);
        // One spelling per number, so a name and its entry go both ways.
        if (digits.empty() || digits.front() == '0' || error != std::errc() ||
            end != digits.data() + digits.size() || sequence < 2)
            return std::nullopt;
        result.sequence = sequence;
        rest = rest.substr(0, dash);
    }
    // Reason text that is not in ReasonNames fails the whole name.
    const auto reason = std::find(ReasonNames.begin(), ReasonNames.end(), rest);
    if (reason == ReasonNames.end())
        return std::nullopt;
    result.reason = static_cast<HistoryReason>(reason - ReasonNames.begin());
    return result;
}

// With no source the result has neither a count nor a problem. A file shorter than a bank on
// either side sets the problem. A longer one is still compared on its first BankFileSize bytes,
// record by record over SlotCount records. A FileError from either read becomes the problem text.
SourceComparison compareWithSource(const HistoryEntry& entry) {
    SourceComparison result;
    if (entry.source.empty())
        return result;
    try {
        const std::string theirs = readBankBytes(entry.source);
        if (theirs.size() < BankFileSize) {
            result.problem = "Read beyond end of file";
            return result;
        }
        const std::string ours = readBankBytes(entry.path);
        if (ours.size() < BankFileSize) {
            result.problem = "Read beyond end of file";
            return result;
        }
        int changed = 0;
        for (std::size_t slot = 0; slot < SlotCount; ++slot)
            if (std::memcmp(ours.data() + slot * PatchRecordSize,
                            theirs.data() + slot * PatchRecordSize, PatchRecordSize) != 0)
                ++changed;
        result.changedSlots = changed;
    } catch (const FileError& e) {
        result.problem = e.reason();
    }
    return result;
}

HistoryStore::HistoryStore(fs::path stateFolder, Clock clock)
    : stateFolder_(std::move(stateFolder)), clock_(std::move(clock)) {}

std::vector<HistoryEntry> HistoryStore::entries() const {
    std::vector<HistoryEntry> result;
    const fs::path dir = folder();
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    // A missing folder means no entries; any other error opening it is thrown.
    if (ec == std::errc::no_such_file_or_directory)
        return result;
    if (ec)
        throw FileError(dir, ec.message());
    // increment(ec) ends the loop on a read error, which is thrown after the loop.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path path = it->path();
        const auto name = HistoryName::parse(pathText(path.filename()));
        std::error_code statError;
        // symlink_status does not follow links, so a link carrying an entry's name is skipped, as
        // is a folder.
        if (!name || !fs::is_regular_file(fs::symlink_status(path, statError)))
            continue;
        // A size that cannot be read counts as 0, so prune charges nothing for that entry.
        const std::uintmax_t size = fs::file_size(path, statError);
        result.push_back({path, *name, statError ? 0 : size, sourceOf(path)});
    }
    if (ec)
        throw FileError(dir, ec.message());
    std::sort(result.begin(), result.end(), newerFirst);
    return result;
}

// An id made only of digits is a 1-based position in the newest-first list. "0" or a number past
// the end gives nothing, with no fallback to file names. Any other id must equal a file name
// exactly.
std::optional<HistoryEntry> HistoryStore::find(std::string_view id) const {
    const std::vector<HistoryEntry> all = entries();
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
    if (error == std::errc() && end == id.data() + id.size() && !id.empty()) {
        if (number >= 1 && number <= all.size())
            return all[number - 1];
        return std::nullopt;
    }
    for (const HistoryEntry& e : all)
        if (pathText(e.path.filename()) == id)
            return e;
    return std::nullopt;
}

void HistoryStore::makeFolders() const {
    makePrivateFolder(folder());
}

std::optional<HistoryEntry> HistoryStore::add(const Bank& bank, HistoryReason reason,
                                              const fs::path& source) {
    makeFolders();
    const std::vector<HistoryEntry> existing = entries();
    const std::string_view bytes = bankBytes(bank);
    if (!existing.empty()) {
        try {
            // Only the newest entry is compared, so a bank equal to an older entry is still kept.
            if (readBankBytes(existing.front().path) == bytes)
                return std::nullopt;
        } catch (const FileError&) {
            // an unreadable newest entry is no reason to lose this bank
        }
    }

    HistoryName name;
    // Floored to the second because names hold whole seconds. Every entry already in that second,
    // whatever its reason, pushes the sequence past its own: entries with sequences 1 and 2 give
    // 3.
    name.time = std::chrono::floor<std::chrono::seconds>(clock_());
    name.reason = reason;
    for (const HistoryEntry& e : existing)
        if (e.name.time == name.time)
            name.sequence = std::max(name.sequence, e.name.sequence + 1);
    AtomicWrite how;
    how.replace = false;
    how.tag = sourceTag(source);
    // Another editor may take a name between the look and the write; the
    // write never replaces, so the next number is tried.
    for (int attempt = 0; attempt < 1000; ++attempt, ++name.sequence) {
        const fs::path path = folder() / name.fileName();
        if (writeFileAtomically(path, bytes, how)) {
            prune();
            // The source returned is read back from the written file's tag, so it shows what the
            // file actually carries.
            return HistoryEntry{path, name, BankFileSize, how.tag ? sourceOf(path) : fs::path()};
        }
    }
    // After 1000 names in a row are taken, it reports EEXIST for the next name in line.
    throw FileError(folder() / name.fileName(), std::generic_category().message(EEXIST));
}

void HistoryStore::prune() const {
    std::uintmax_t total = 0;
    std::size_t kept = 0;
    for (const HistoryEntry& e : entries()) {
        // The newest entry always stays, whatever its size.
        if (kept == 0 || (kept < MaxEntries && total + e.size <= MaxBytes)) {
            ++kept;
            total += e.size;
            continue;
        }
        std::error_code ec;
        fs::remove(e.path, ec); // an entry that cannot go now goes on a later add
    }
}

fs::path HistoryStore::recoveryPath(long pid) const {
    // Sits in the state folder, not in history, so entries() never lists it. Example: pid 4213
    // gives "recovery-4213.ktb".
    return stateFolder_ / (RecoveryPrefix + std::to_string(pid) + Extension);
}

void HistoryStore::writeRecovery(long pid, const Bank& bank, const fs::path& source) {
    makePrivateFolder(stateFolder_);
    AtomicWrite how;
    // The flush is skipped; the tag keeps the source that adoption compares against.
    how.durable = false;
    how.tag = sourceTag(source);
    writeFileAtomically(recoveryPath(pid), bankBytes(bank), how);
}

void HistoryStore::removeRecovery(long pid) {
    const fs::path path = recoveryPath(pid);
    std::error_code ec;
    // A file that is already gone sets no error, so only real failures throw.
    fs::remove(path, ec);
    if (ec)
        throw FileError(path, ec.message());
}

std::vector<HistoryEntry>
HistoryStore::adoptStaleRecoveries(long ownPid, const std::function<bool(long)>& isRunning) {
    std::vector<HistoryEntry> written;
    std::error_code ec;
    fs::directory_iterator it(stateFolder_, ec);
    // A missing state folder leaves nothing to adopt.
    if (ec == std::errc::no_such_file_or_directory)
        return written;
    if (ec)
        throw FileError(stateFolder_, ec.message());
    std::vector<fs::path> stale;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const std::optional<long> pid = recoveryPid(pathText(it->path().filename()));
        // This editor has not written its own copy yet, so a copy with its id comes from an
        // earlier process and is stale whatever isRunning says.
        if (pid && (*pid == ownPid || !isRunning(*pid)))
            stale.push_back(it->path());
    }
    if (ec)
        throw FileError(stateFolder_, ec.message());
    // Adopting in path order fixes the order, and so the sequences, of entries written within one
    // second.
    std::sort(stale.begin(), stale.end());

    // Failures are collected instead of ending the loop, so one bad copy does not block the
    // others.
    std::optional<FileError> firstFailure;
    for (const fs::path& copy : stale) {
        try {
            const std::string bytes = readBankBytes(copy);
            // Not a bank this program wrote: left for the user to look at.
            if (bytes.size() != BankFileSize)
                continue;
            const fs::path source = sourceOf(copy);
            // Nothing is lost when the copy is what its file holds, or, from
            // no file, the bank a new editor starts with.
            bool lost = true;
            if (source.empty()) {
                // A cleared Bank stands for what a new editor starts with.
                Bank fresh;
                fresh.clearAll();
                lost = bankBytes(fresh) != bytes;
            } else {
                try {
                    lost = readBankBytes(source) != bytes;
                } catch (const FileError&) {
                    // the file it came from is gone: the copy is all there is
                }
            }
            if (lost) {
                Bank bank;
                // Copied into a Bank so that add writes and compares it like any other bank.
                std::memcpy(bank.records().data(), bytes.data(), BankFileSize);
                // add returns nothing when the newest entry already holds these bytes; the copy is
                // removed all the same.
                if (auto entry = add(bank, HistoryReason::Crashed, source))
                    written.push_back(std::move(*entry));
            }
            // Removed only after add returned, so a throwing add leaves the copy for the next
            // start.
            fs::remove(copy, ec);
            if (ec)
                throw FileError(copy, ec.message());
        } catch (const FileError& e) {
            if (!firstFailure)
                firstFailure = e;
        }
    }
    if (firstFailure)
        throw *firstFailure;
    return written;
}

bool processIsRunning(long pid) {
#ifdef _WIN32
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    // An exited process still reports an exit code while a handle is open, so only STILL_ACTIVE
    // counts.
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    // Ids of 0 or below are refused: kill with them would address process groups.
    if (pid <= 0)
        return false;
    // Signal 0 checks only that the process exists; EPERM means it exists under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

long currentProcessId() {
#ifdef _WIN32
    // Returned as long to match the ids that recoveryPath and recoveryPid use.
    return static_cast<long>(GetCurrentProcessId());
#else
    return static_cast<long>(::getpid());
#endif
}

} // namespace tonevault
