#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace tonevault::cli {

// A command line the tool cannot act on: unknown command, wrong number of
// arguments, a bad slot, a file whose kind cannot be told from its name.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class FileKind { PatchText, Bank, Unknown };

// Told by the file name alone, as the editor does: ".KT8" or ".KT9" anywhere
// in the upper-cased name is a patch text file, else ".KTB" is a bank file.
FileKind fileKindOf(const std::filesystem::path& path);

// A slot 1..40, or a patch number as the device shows it with a "U" in front
// ("U01".."U94", either letter case). The prefix keeps "11" (slot 11) apart
// from "U11" (patch 11, which is slot 5).
std::optional<int> parseSlot(std::string_view text);

} // namespace tonevault::cli
