/*
 * Carries a command's files between the file system and the model, with "-" meaning standard input
 * or output. Io reads standard input at most once through readInput. A bank read from it sets
 * bankFromInput_, so a later saveBank to "-" also copies whatever input is left after the records.
 * Patch text from standard input has its line ends repaired in memory before it is parsed.
 * FdOutput buffers standard output over a raw descriptor and keeps the errno of the first failed
 * write, which outputError reports for that stream.
 */
#include "cli_io.h"

#include "files/bank_file.h"
#include "files/file_error.h"
#include "files/line_end_repair.h"
#include "files/patch_text_writer.h"
#include "files/safe_file.h"

#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tonevault::cli {

namespace {

// The path that stands for "-": FileError about standard input carries it, and shownPath turns it
// back into words.
const std::filesystem::path StandardInput("-");

// A patch text file is about 2 KB; standard input is read no further than
// this, and what comes after it is taken as not there.
constexpr std::size_t PatchInputLimit = 1 << 20;

} // namespace

std::string shownPath(const std::filesystem::path& path) {
    if (path == StandardInput)
        return "standard input";
    return pathText(path);
}

bool lookUp(const std::filesystem::path& path) {
#ifdef _WIN32
    // symlink_status, like lstat below, looks at a link itself, so a dangling symbolic link counts
    // as there.
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    // Checked before ec, so a missing file answers false whatever ec holds.
    if (status.type() == std::filesystem::file_type::not_found)
        return false;
    if (ec)
        throw FileError(path, ec.message());
    return true;
#else
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    throw FileError(path, std::generic_category().message(errno));
#endif
}

std::string Io::readInput(std::size_t limit) {
    // A second read of "-" in one command is refused, because the first already took its bytes
    // from the stream.
    if (inputTaken_)
        throw FileUsageError("-", "can be read only once");
    inputTaken_ = true;
    std::string bytes(limit, '\0');
    // One read of `limit` bytes, then a trim to what arrived: running out sets eof and failbit,
    // which is no error here; only badbit is. Example: 2048 bytes of input under a 1 MiB limit
    // leave gcount at 2048 and a 2048-byte string.
    in_.read(bytes.data(), static_cast<std::streamsize>(limit));
    if (in_.bad())
        throw FileError(StandardInput, std::generic_category().message(EIO));
    bytes.resize(static_cast<std::size_t>(in_.gcount()));
    return bytes;
}

void Io::passRestOfInput() {
    std::vector<char> buffer(std::size_t{64} * 1024);
    // Copies in 64 KB blocks until input runs out or output fails; the last, partial block is
    // still written, since gcount counts it even when the read hit the end.
    while (in_ && out_) {
        in_.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out_.write(buffer.data(), in_.gcount());
    }
    if (in_.bad())
        throw FileError(StandardInput, std::generic_category().message(EIO));
}

std::unique_ptr<Bank> Io::loadBank(const std::string& arg) {
    // A new bank that nobody sees when the read fails: read straight into it.
    auto bank = std::make_unique<Bank>();
    loadScratchBank(arg, *bank);
    return bank;
}

void Io::loadScratchBank(const std::string& arg, Bank& scratch) {
    if (arg != "-")
        ReadBankFileInPlace(pathOf(arg), scratch);
    else
        readBankInput(scratch);
}

void Io::readBankInput(Bank& bank) {
    // Exactly BankFileSize bytes or a short-file error; anything after them stays in the stream
    // for passRestOfInput.
    const std::string bytes = readInput(BankFileSize);
    if (bytes.size() < BankFileSize)
        throw FileError(StandardInput, "Read beyond end of file");
    // Set only after a full read, so a failed read never turns on the pass-through in saveBank.
    bankFromInput_ = true;
    std::memcpy(bank.records().data(), bytes.data(), BankFileSize);
}

LoadReport Io::readPatch(const std::string& arg, PatchRecord& rec, PatchParts parts) {
    if (arg != "-")
        return readPatchTextFile(pathOf(arg), rec, RepairMode::InMemory, parts);
    std::string bytes = readInput(PatchInputLimit);
    // Line ends are repaired before parsing, so the parser sees no repairs of its own; their count
    // is copied into the report here.
    const unsigned repairs = repairLineEnds(bytes);
    LoadReport report = parsePatchText(bytes, rec, parts);
    report.repairs = repairs;
    return report;
}

void Io::saveBank(const std::string& arg, const Bank& bank) {
    const std::string_view records(reinterpret_cast<const char*>(bank.records().data()),
                                   BankFileSize);
    // Bytes after the 40th record are no patch, and a command touches only
    // what it names: a bank that had them keeps them.
    if (arg == "-") {
        out_.write(records.data(), static_cast<std::streamsize>(records.size()));
        if (bankFromInput_)
            passRestOfInput();
        return;
    }
    const std::filesystem::path path = pathOf(arg);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A file that cannot be sized (not there yet) or holds no more than the records is saved
    // whole.
    if (ec || size <= BankFileSize) {
        SaveBankFile(path, bank);
        return;
    }
    // A longer file is read in full, its front overwritten with the records, and the whole written
    // back atomically, so its trailing bytes survive.
    std::string bytes = readFilePrefix(path, static_cast<std::size_t>(size));
    if (bytes.size() < BankFileSize)
        bytes.resize(BankFileSize);
    bytes.replace(0, BankFileSize, records);
    writeFileAtomically(path, bytes);
}

void Io::savePatch(const std::string& arg, const PatchRecord& rec) {
    if (arg == "-")
        out_ << patchText(rec);
    else
        WritePatchText(pathOf(arg), rec);
}

bool FdOutput::flushBuffer() {
    const char* p = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    // A short write advances p by what went out and loops; EINTR retries, and any other errno is
    // kept and stops every later write, as the loop runs only while error_ is 0.
    while (left > 0 && error_ == 0) {
#ifdef _WIN32
        const int n = ::_write(fd_, p, static_cast<unsigned>(left));
#else
        const ssize_t n = ::write(fd_, p, left);
#endif
        if (n < 0) {
            if (errno != EINTR)
                error_ = errno;
            continue;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // After a failure the rest is dropped: nobody is reading any more.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

FdOutput::int_type FdOutput::overflow(int_type c) {
    // Called when the put area is full or for a flush: the buffer is emptied first, then c stored
    // in it; EOF stores nothing, and not_eof keeps a success from reading as EOF.
    if (!flushBuffer())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FdOutput::sync() {
    // -1 is what makes the ostream's flush set badbit.
    return flushBuffer() ? 0 : -1;
}

int outputError(const std::ostream& out) {
    if (const auto* fd = dynamic_cast<const FdOutput*>(out.rdbuf()); fd && fd->error() != 0)
        return fd->error();
    return EIO;
}

} // namespace tonevault::cli
