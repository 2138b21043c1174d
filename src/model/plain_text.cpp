#include "plain_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tonevault {

namespace {

// Whole numbers of up to 15 decimal digits, and 10^0 .. 10^15, are exact
// doubles (below 2^53).
constexpr std::size_t MaxExactDigits = 15;
constexpr std::array<double, MaxExactDigits + 1> PowersOfTen = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
};

} // namespace

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upperAscii(c);
    return out;
}

std::size_t findIgnoringCase(std::string_view text, std::string_view upperText) {
    if (upperText.size() > text.size())
        return std::string_view::npos;
    const std::size_t last = text.size() - upperText.size();
    for (std::size_t at = 0; at <= last; ++at) {
        std::size_t k = 0;
        while (k < upperText.size() && upperAscii(text[at + k]) == upperText[k])
            ++k;
        if (k == upperText.size())
            return at;
    }
    return std::string_view::npos;
}

double ParseReal(std::string_view text) {
    std::size_t i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    const std::size_t mantissa = i;

    // The integer and fraction digits as one whole number: what a text that
    // is not a number is worth.
    double digitsOnly = 0;
    bool anyDigit = false;
    bool point = false;
    std::size_t digits = 0;
    std::size_t fractionDigits = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isAsciiDigit(c)) {
            digitsOnly = digitsOnly * 10 + (c - '0');
            anyDigit = true;
            ++digits;
            fractionDigits += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // The common case, a plain decimal of at most 15 digits ("0.10", "-3"),
    // without from_chars: the digits are then a whole number below 2^53,
    // held exactly, and so is the power of ten below it, so the one division
    // rounds as from_chars would (both give the double nearest the decimal).
    if (anyDigit && i == text.size() && digits <= MaxExactDigits) {
        const double value = digitsOnly / PowersOfTen[fractionDigits];
        return negative ? -value : value;
    }
    bool negativeExponent = false;
    if (anyDigit && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
            negativeExponent = text[e] == '-';
            ++e;
        }
        const std::size_t expDigits = e;
        while (e < text.size() && isAsciiDigit(text[e]))
            ++e;
        if (e > expDigits)
            i = e;
    }
    if (!anyDigit)
        return 0;
    if (i != text.size())
        return digitsOnly;

    double value = 0;
    const auto [end, ec] =
        std::from_chars(text.data() + mantissa, text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range)
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    else if (ec != std::errc() || end != text.data() + text.size())
        return digitsOnly;
    return negative ? -value : value;
}

bool isNumberText(std::string_view t) {
    std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    bool digit = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            digit = true;
        else if (t[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

} // namespace tonevault
