#include "bank_file.h"

#include "file_error.h"
#include "safe_file.h"

namespace tonevault {

namespace {

std::span<char> bytesOf(Bank& bank) {
    static_assert(sizeof(bank.records()) == BankFileSize);
    return {reinterpret_cast<char*>(bank.records().data()), BankFileSize};
}

} // namespace

void LoadBankFile(const std::filesystem::path& path, Bank& bank) {
    // The whole image is read into a spare bank first, so that a file that is
    // short, or is cut short while it is read, leaves every slot as it was;
    // only a whole image changes places with the bank's records. The spare
    // then holds the old records and takes the thread's next load: a fresh
    // one would come as new pages, which the system zero-fills.
    thread_local Bank spare;
    ReadBankFileInPlace(path, spare);
    swap(bank, spare);
}

void ReadBankFileInPlace(const std::filesystem::path& path, Bank& scratch) {
    if (readFileInto(path, bytesOf(scratch)) < BankFileSize)
        throw FileError(path, "Read beyond end of file");
}

void SaveBankFile(const std::filesystem::path& path, const Bank& bank) {
    writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bank.records().data()), BankFileSize));
}

} // namespace tonevault
