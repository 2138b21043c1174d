#pragma once

#include "model/trim_text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tonevault {

// Upper-cases the ASCII letters a..z only: the file's key words and the file
// name tests ignore letter case whatever the user's locale.
std::string asciiUpper(std::string_view text);

// Whether a file name (or a whole path) names a patch text file (".KT8" or
// ".KT9") or a bank file (".KTB") anywhere in it, in any letter case. A name
// can pass both tests.
bool namesPatchText(std::string_view name);
bool namesBank(std::string_view name);

// Whether two texts are equal when a..z are taken as A..Z.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// Where `upper` (in upper case) first occurs in `text` read in upper case;
// npos when it does not.
std::size_t findIgnoringCase(std::string_view text, std::string_view upper);

// The value of a decimal number with optional sign, point and exponent; for a
// text that is not such a number, the digits read before the first character
// that does not fit, taken as a whole number ("1.25x" gives 125); 0 when there
// are none.
double ParseReal(std::string_view text);

struct IntegerText {
    std::int64_t value; // with its sign when valid, else the leading digits unsigned
    bool valid;         // at least one digit, and the digits run to the end
};
// Leading blanks skipped, an optional sign, then digits.
IntegerText parseInteger(std::string_view text);

// Word-wraps twenty note lines at 61 columns: a longer line is broken at its
// last blank at or before column 62 (or, without one, after column 61) and
// the rest, trimmed, goes to the front of the next line followed by one
// blank; what the twentieth line sheds is lost. Returns exactly 20 lines,
// not yet cut to the record's 80 characters.
std::vector<std::string> wrapNotes(std::vector<std::string> notes);

} // namespace tonevault
