#include "text_ops.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace tonevault {

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Both number readers skip leading blanks and take one optional sign; true
// for a minus. Leaves `i` on the first character after them.
bool skipBlanksAndSign(std::string_view text, std::size_t& i) {
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return text[i++] == '-';
    return false;
}

// Numbers this large fail every range the reader checks; stopping here keeps
// a long run of digits from overflowing.
constexpr std::int64_t IntegerCap = 1'000'000'000'000'000;

// Notes are shown and stored 61 columns wide.
constexpr std::size_t WrapColumn = 61;
constexpr std::size_t NoteLines = 20;

} // namespace

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upper(c);
    return out;
}

bool namesPatchText(std::string_view name) {
    const std::string upper = asciiUpper(name);
    return upper.find(".KT8") != std::string::npos || upper.find(".KT9") != std::string::npos;
}

bool namesBank(std::string_view name) {
    return asciiUpper(name).find(".KTB") != std::string::npos;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

std::size_t findIgnoringCase(std::string_view text, std::string_view upperText) {
    if (upperText.size() > text.size())
        return std::string_view::npos;
    const std::size_t last = text.size() - upperText.size();
    for (std::size_t at = 0; at <= last; ++at) {
        std::size_t k = 0;
        while (k < upperText.size() && upper(text[at + k]) == upperText[k])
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
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            digitsOnly = digitsOnly * 10 + (c - '0');
            anyDigit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    bool negativeExponent = false;
    if (anyDigit && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
            negativeExponent = text[e] == '-';
            ++e;
        }
        const std::size_t expDigits = e;
        while (e < text.size() && isDigit(text[e]))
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

IntegerText parseInteger(std::string_view text) {
    std::size_t i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    std::int64_t value = 0;
    bool anyDigit = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        anyDigit = true;
        if (value < IntegerCap)
            value = value * 10 + (text[i] - '0');
    }
    const bool valid = anyDigit && i == text.size();
    return {valid && negative ? -value : value, valid};
}

std::vector<std::string> wrapNotes(std::vector<std::string> notes) {
    notes.resize(NoteLines);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        std::string& line = notes[i];
        if (line.size() <= WrapColumn)
            continue;
        // The last blank at or before column 62; without one the line is
        // broken hard after column 61.
        const std::size_t blank = line.rfind(' ', WrapColumn);
        const std::size_t keep = blank == std::string::npos ? WrapColumn : blank;
        std::string carried = TrimText(std::string_view(line).substr(keep));
        line.resize(keep);
        if (i + 1 < notes.size())
            notes[i + 1] = carried + " " + notes[i + 1];
    }
    return notes;
}

} // namespace tonevault
