#include "bank_file.h"

#include "file_error.h"
#include "safe_file.h"

#include <cstring>

namespace tonevault {

void LoadBankFile(const std::filesystem::path& path, Bank& bank) {
    // Read the whole image first: a short file must not leave the bank half
    // replaced.
    const std::string bytes = readFilePrefix(path, BankFileSize);
    if (bytes.size() < BankFileSize)
        throw FileError(path, "Read beyond end of file");
    static_assert(sizeof(bank.records()) == BankFileSize);
    std::memcpy(bank.records().data(), bytes.data(), BankFileSize);
}

void SaveBankFile(const std::filesystem::path& path, const Bank& bank) {
    writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bank.records().data()), BankFileSize));
}

} // namespace tonevault
