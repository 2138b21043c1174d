#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tonevault {

// Removes blanks and tabs at the front and blanks at the end (a trailing tab
// stays).
std::string TrimText(std::string_view text);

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

} // namespace tonevault
