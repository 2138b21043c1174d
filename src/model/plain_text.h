#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Plain text rules every layer shares: letter case of ASCII letters only
// (whatever the user's locale) and the numbers the patch text file holds.
namespace tonevault {

// The character with a..z upper-cased, and nothing else changed.
inline char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Upper-cases the ASCII letters a..z only: the file's key words and the file
// name tests ignore letter case whatever the user's locale.
std::string asciiUpper(std::string_view text);

// Whether two texts are equal when a..z are taken as A..Z. Inline, as
// parseInteger: the patch text reader compares or reads every cell of every
// file with them.
inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

// Where `upper` (in upper case) first occurs in `text` read in upper case;
// npos when it does not.
std::size_t findIgnoringCase(std::string_view text, std::string_view upper);

// The value of a decimal number with optional sign, point and exponent; for a
// text that is not such a number, the digits read before the first character
// that does not fit, taken as a whole number ("1.25x" gives 125); 0 when there
// are none.
double ParseReal(std::string_view text);

// Both number readers skip leading blanks and take one optional sign; true
// for a minus. Leaves `i` on the first character after them.
inline bool skipBlanksAndSign(std::string_view text, std::size_t& i) {
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return text[i++] == '-';
    return false;
}

struct IntegerText {
    std::int64_t value; // with its sign when valid, else the leading digits unsigned
    bool valid;         // at least one digit, and the digits run to the end
};
// Leading blanks skipped, an optional sign, then digits.
inline IntegerText parseInteger(std::string_view text) {
    // Numbers this large fail every range the reader checks; stopping here
    // keeps a long run of digits from overflowing.
    constexpr std::int64_t IntegerCap = 1'000'000'000'000'000;
    std::size_t i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    std::int64_t value = 0;
    bool anyDigit = false;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        anyDigit = true;
        if (value < IntegerCap)
            value = value * 10 + (text[i] - '0');
    }
    const bool valid = anyDigit && i == text.size();
    return {valid && negative ? -value : value, valid};
}

// Whether the text is a plain decimal number: an optional sign, then digits
// with at most one point among them.
bool isNumberText(std::string_view text);

} // namespace tonevault
