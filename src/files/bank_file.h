#pragma once

#include "model/bank.h"

#include <filesystem>

namespace tonevault {

inline constexpr std::uintmax_t BankFileSize = SlotCount * PatchRecordSize; // 73920

// Reads 40 records into slots 1..40, byte for byte. The bank changes only
// when all 73920 bytes were read; a shorter file throws FileError("Read
// beyond end of file") and leaves every slot as it was. Bytes after the 40th
// record are ignored. Throws FileError on any I/O failure or when the path is
// not a regular file. The bank's records are exchanged, not copied: a
// reference into the bank taken before the load does not see the new bytes.
void LoadBankFile(const std::filesystem::path& path, Bank& bank);

// As LoadBankFile, for a bank whose contents are thrown away when the load
// fails: a new bank that replaces nothing until it is whole, or one bank
// that a command reads many files into one after another. It reads straight
// into the bank, without LoadBankFile's spare; after a failure the bank holds
// an unspecified mix of old and new bytes.
void ReadBankFileInPlace(const std::filesystem::path& path, Bank& scratch);

// Writes slots 1..40 as the bank file's 73920 bytes (fill bytes and string
// bytes past each length included), through a temporary file that replaces
// the target only when complete. Throws FileError; a failed save leaves the
// old file intact.
void SaveBankFile(const std::filesystem::path& path, const Bank& bank);

} // namespace tonevault
