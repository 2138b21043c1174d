#pragma once

#include "cli_args.h"
#include "files/patch_text_reader.h"
#include "model/bank.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace tonevault::cli {

// How a file argument is shown in messages: "-" is "standard input".
std::string shownPath(const std::filesystem::path& path);

// Whether a file is there. Only "No such file or directory" means it is not:
// any other failure to look (a folder that cannot be searched, an I/O error)
// throws FileError, so that nothing is taken for missing that may be there.
bool lookUp(const std::filesystem::path& path);

// Where a command's files come from and go to: the file system, or standard
// input and output for "-".
class Io {
  public:
    Io(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

    std::ostream& out() { return out_; }

    std::unique_ptr<Bank> loadBank(const std::string& arg);
    // The same into a bank that a command over many files reuses for each,
    // read in place: after a failed read its contents are unspecified.
    void loadScratchBank(const std::string& arg, Bank& scratch);
    // A patch text file, its line ends repaired in memory only.
    LoadReport readPatch(const std::string& arg, PatchRecord& rec,
                         PatchParts parts = PatchParts::All);

    // Safe saves, or standard output for "-". A bank file's bytes after its
    // 40th record are kept, and so is the rest of standard input after a
    // bank read from it.
    void saveBank(const std::string& arg, const Bank& bank);
    void savePatch(const std::string& arg, const PatchRecord& rec);

    // Standard input's bytes, at most `limit` of them; it can be taken once.
    std::string readInput(std::size_t limit);
    // What readInput left of standard input, copied to standard output as
    // it is.
    void passRestOfInput();

  private:
    void readBankInput(Bank& bank);

    std::istream& in_;
    std::ostream& out_;
    bool inputTaken_ = false;
    bool bankFromInput_ = false;
};

// Standard output for the real program: a buffer over a file descriptor
// that remembers why a write failed, so a closed pipe can end the program
// quietly while a full disk is reported.
class FdOutput : public std::streambuf {
  public:
    explicit FdOutput(int fd) : fd_(fd), buffer_(std::size_t{64} * 1024) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    // flushBuffer, not the virtual sync: a class derived from this one is
    // already gone here.
    ~FdOutput() override { flushBuffer(); }
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;
    FdOutput(FdOutput&&) = delete;
    FdOutput& operator=(FdOutput&&) = delete;

    // The errno of the first failed write, 0 while none failed.
    int error() const { return error_; }

  protected:
    int_type overflow(int_type c) override;
    int sync() override;

  private:
    bool flushBuffer();

    int fd_;
    std::vector<char> buffer_;
    int error_ = 0;
};

// Why writing to `out` failed, as an errno value: FdOutput knows; for any
// other stream it is an I/O error.
int outputError(const std::ostream& out);

} // namespace tonevault::cli
