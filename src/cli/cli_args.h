#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace tonevault::cli {

// A command line the tool cannot act on: unknown command, wrong number of
// arguments, a bad slot, a file whose kind cannot be told from its name.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A usage error about one file argument, shown as "tonevault-cli: FILE:
// reason" as every message about a file is.
class FileUsageError : public UsageError {
  public:
    FileUsageError(std::string file, const std::string& reason)
        : UsageError(reason), file_(std::move(file)) {}
    // The argument as given ("-" for standard input or output).
    const std::string& file() const { return file_; }

  private:
    std::string file_;
};

enum class FileKind { PatchText, Bank, Unknown };

// Told by the file name alone, as the editor does: ".KT8" or ".KT9" anywhere
// in the upper-cased name is a patch text file, else ".KTB" is a bank file.
// `arg` is a file argument as given (see pathOf).
FileKind fileKindOf(const std::string& arg);

// A slot 1..40, or a patch number as the device shows it with a "U" in front
// ("U01".."U94", either letter case). The prefix keeps "11" (slot 11) apart
// from "U11" (patch 11, which is slot 5).
std::optional<int> parseSlot(std::string_view text);

// The patch number of a slot as users type it back: "U01".."U94".
std::string slotName(int slot);

// A file argument as the file system spells it. The arguments are bytes on
// POSIX (a name need not be valid UTF-8) and taken as they are; on Windows
// they arrive as UTF-8 from the wide command line.
std::filesystem::path pathOf(const std::string& arg);

} // namespace tonevault::cli
