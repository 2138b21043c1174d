#include "bank_file.h"

#include "file_error.h"
#include "safe_file.h"

namespace tonevault {

void LoadBankFile(const std::filesystem::path& path, Bank& bank) {
    // The whole image is read first, in one read beside the bank, so that a
    // file that is short, or is cut short while it is read, leaves every slot
    // as it was; a complete one is then swapped in rather than copied. The
    // bank swapped out is the next load's room: a fresh one for each file
    // would be zero-filled and faulted in anew.
    thread_local Bank image;
    static_assert(sizeof(Bank::Records) == BankFileSize);
    if (readFileInto(path, {reinterpret_cast<char*>(image.records().data()), BankFileSize}) <
        BankFileSize)
        throw FileError(path, "Read beyond end of file");
    bank.swap(image);
}

void SaveBankFile(const std::filesystem::path& path, const Bank& bank) {
    writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bank.records().data()), BankFileSize));
}

} // namespace tonevault
