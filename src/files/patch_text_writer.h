#pragma once

#include "model/patch_record.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace tonevault {

// Lines 0..23 of every patch text file before the values are filled in.
extern const std::array<std::string, 24> PatchTextTemplate;

// The complete file for `rec`: every line cut at 80 characters and followed
// by CR LF.
std::string patchText(const PatchRecord& rec);

// Writes patchText(rec) to `path` atomically. Throws FileError.
void WritePatchText(const std::filesystem::path& path, const PatchRecord& rec);

} // namespace tonevault
