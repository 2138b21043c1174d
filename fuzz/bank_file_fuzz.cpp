// Arbitrary bytes as a bank file: 73920 bytes or more load byte for byte,
// fewer are refused with the bank left as it was.
#include "files/bank_file.h"
#include "files/file_error.h"
#include "fuzz_support.h"

#include <cstring>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using namespace tonevault;

namespace {

// The file the loader reads: in memory, rewritten for every input.
class MemoryFile {
  public:
    // memfd_create gives an anonymous in-memory file, and the loader reaches it through path() as
    // /proc/self/fd/N, so no file on disk is needed; if creation fails, the run aborts.
    MemoryFile() : fd_(::memfd_create("bank.ktb", MFD_CLOEXEC)) {
        if (fd_ < 0)
            fuzz::fail("memfd_create");
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() { ::close(fd_); }

    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

    // Truncating to zero before writing keeps a shorter input from keeping the tail of an earlier,
    // longer one; a short write also aborts.
    void hold(const std::uint8_t* data, std::size_t size) {
        if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size))
            fuzz::fail("writing the memory file");
    }

  private:
    int fd_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the file is opened once per run and rewritten for each input.
    static MemoryFile file;
    file.hold(data, size);

    auto bank = std::make_unique<Bank>();
    // The 0x5A fill lets the catch branch prove that a refused load wrote nothing over the
    // BankFileSize bytes.
    std::memset(bank->records().data(), 0x5A, BankFileSize);
    try {
        LoadBankFile(file.path(), *bank);
        // A successful load must only happen for inputs of at least BankFileSize bytes; longer
        // inputs are accepted, and only their first BankFileSize bytes are compared.
        fuzz::check(size >= BankFileSize, "a short file is refused");
        fuzz::check(std::memcmp(bank->records().data(), data, BankFileSize) == 0,
                    "the bank holds the file's first 73920 bytes");
    } catch (const FileError& e) {
        fuzz::check(size < BankFileSize, "a whole bank loads");
        fuzz::check(e.reason() == "Read beyond end of file", "a short file says so");
        // Every byte is checked, not a sample, so a partial write anywhere is caught.
        const auto* raw = reinterpret_cast<const unsigned char*>(bank->records().data());
        for (std::size_t i = 0; i < BankFileSize; ++i)
            if (raw[i] != 0x5A)
                fuzz::fail("a refused file changes no slot");
    }
    return 0;
}
