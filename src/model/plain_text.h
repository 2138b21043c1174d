#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Plain text rules every layer shares: letter case of ASCII letters only
// (whatever the user's locale) and the numbers the patch text file holds.
namespace tonevault {

// Upper-cases the ASCII letters a..z only: the file's key words and the file
// name tests ignore letter case whatever the user's locale.
std::string asciiUpper(std::string_view text);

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

// Whether the text is a plain decimal number: an optional sign, then digits
// with at most one point among them.
bool isNumberText(std::string_view text);

} // namespace tonevault
