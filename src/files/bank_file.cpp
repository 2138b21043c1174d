#include "bank_file.h"

#include "file_error.h"
#include "safe_file.h"

#include <cstring>
#include <memory>

namespace tonevault {

void LoadBankFile(const std::filesystem::path& path, Bank& bank) {
    // Read the whole image first, in one read into one buffer of its size: a
    // short file must not leave the bank half replaced.
    const auto image = std::make_unique_for_overwrite<char[]>(BankFileSize);
    if (readFileInto(path, {image.get(), BankFileSize}) < BankFileSize)
        throw FileError(path, "Read beyond end of file");
    static_assert(sizeof(bank.records()) == BankFileSize);
    std::memcpy(bank.records().data(), image.get(), BankFileSize);
}

void SaveBankFile(const std::filesystem::path& path, const Bank& bank) {
    writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bank.records().data()), BankFileSize));
}

} // namespace tonevault
