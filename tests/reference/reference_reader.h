#pragma once

// The patch text reader and line-end repair as they were before the reader
// was rewritten for speed: plain, byte by byte, with temporary strings. Kept
// only to check that the lean reader gives the same results for every input.

#include "files/patch_text_reader.h"

#include <string>
#include <string_view>
#include <vector>

namespace tonevault::reference {

unsigned repairLineEnds(std::string& bytes);
std::vector<std::string> patchTextLines(std::string_view bytes);
LoadReport parsePatchText(std::string_view bytes, PatchRecord& out);

// Repairs a copy of `bytes` in memory, then reads it: what the editor makes
// of a file with these bytes (repairs counted, the file's size within the
// repair's work area).
LoadReport readPatchBytes(std::string_view bytes, PatchRecord& out);

} // namespace tonevault::reference
