#pragma once

#include "model/plain_text.h"
#include "model/trim_text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tonevault {

// Whether a file name (or a whole path) names a patch text file (".KT8" or
// ".KT9") or a bank file (".KTB") anywhere in it, in any letter case. A name
// can pass both tests.
bool namesPatchText(std::string_view name);
bool namesBank(std::string_view name);

// Word-wraps twenty note lines at 61 columns: a longer line is broken at its
// last blank at or before column 62 (or, without one, after column 61) and
// the rest, trimmed, goes to the front of the next line followed by one
// blank; what the twentieth line sheds is lost. Returns exactly 20 lines,
// not yet cut to the record's 80 characters.
std::vector<std::string> wrapNotes(std::vector<std::string> notes);

} // namespace tonevault
