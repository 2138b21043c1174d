#include "files/text_ops.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>

using namespace tonevault;

TEST(TextOps, TrimText) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"   ", ""}, {" \t a b \t", "a b \t"},
        {"\t\tx  ", "x"}, {"x", "x"},  {"  a  b  ", "a  b"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TrimText(in), out) << '"' << in << '"';

    // Every text of up to nine blanks, tabs and letters (blanks are skipped
    // four at a time where they can be) against the rule read plainly.
    std::string text;
    std::function<void()> every = [&] {
        std::size_t begin = text.find_first_not_of(" \t");
        begin = begin == std::string::npos ? text.size() : begin;
        std::size_t end = text.size();
        while (end > begin && text[end - 1] == ' ')
            --end;
        ASSERT_EQ(trimView(text), std::string_view(text).substr(begin, end - begin))
            << '"' << text << '"';
        if (text.size() == 9 || HasFailure())
            return;
        for (const char c : {' ', '\t', 'x'}) {
            text.push_back(c);
            every();
            text.pop_back();
        }
    };
    every();
}

TEST(TextOps, ParseReal) {
    const std::pair<std::string, double> cases[] = {
        {"0.2", 0.2},
        {"16", 16},
        {"  -1.5e1", -15},
        {"+3", 3},
        {"1.", 1},
        {".5", 0.5},
        {"2E-2", 0.02},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        // Not a number as a whole: the digits read, sign and point ignored.
        {"2x", 2},
        {"1.25x", 125},
        {"-2x", 2},
        {"1e", 1},
        {"1.2.3", 12},
        {"3 ", 3},
        {"1e5x", 1},
    };
    for (const auto& [in, out] : cases)
        EXPECT_DOUBLE_EQ(ParseReal(in), out) << '"' << in << '"';
}

namespace {

// ParseReal as it was before its shortcut for plain decimals: every number
// through from_chars. The shortcut must give the same double, bit for bit.
double parseRealThroughFromChars(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t mantissa = i;
    double digitsOnly = 0;
    bool anyDigit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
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
        while (e < text.size() && text[e] >= '0' && text[e] <= '9')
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

void expectSameAsFromChars(const std::string& text) {
    const double got = ParseReal(text);
    const double want = parseRealThroughFromChars(text);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
        << '"' << text << "\": " << got << " instead of " << want;
}

} // namespace

TEST(TextOps, ParseRealShortcutMatchesFromChars) {
    // Where the shortcut ends (15 digits), numbers whose division and
    // decimal rounding could part, and texts it must leave alone.
    for (const std::string text : {"0.1",
                                   "0.3",
                                   "-0",
                                   "-0.0",
                                   "0.",
                                   ".0",
                                   "-.5",
                                   "+.5",
                                   "123456789012345",
                                   "1234567890123456",
                                   "12345678901234.5",
                                   "0.000000000000001",
                                   "0.0000000000000001",
                                   "9007199254740993",
                                   "000000000000000001",
                                   "99999999999999.99",
                                   "1.7976931348623157e308",
                                   "1e400",
                                   "-1e-400",
                                   "4.35",
                                   "0.07",
                                   "1.15",
                                   "2.675",
                                   "  0.10",
                                   " -4.00",
                                   "1..2",
                                   "1.2.3",
                                   "-",
                                   "+",
                                   ".",
                                   "-.",
                                   "1e5",
                                   "1e",
                                   "0x10",
                                   "inf",
                                   "nan",
                                   "1 "})
        expectSameAsFromChars(text);

    // Every text of up to four characters from digits, point, signs, an
    // exponent letter and a blank.
    const std::string_view alphabet = "0123456789.-+e ";
    std::string text;
    std::function<void()> every = [&] {
        expectSameAsFromChars(text);
        if (text.size() == 4 || HasFailure())
            return;
        for (const char c : alphabet) {
            text.push_back(c);
            every();
            text.pop_back();
        }
    };
    every();

    // Every number a seven-character cell can hold: up to six digits, the
    // point anywhere among them, and a minus where there is room for it.
    for (int n = 0; n < 1'000'000 && !HasFailure(); ++n) {
        const std::string digits = std::to_string(n);
        for (std::size_t at = 0; at <= digits.size(); ++at) {
            const std::string number = digits.substr(0, at) + "." + digits.substr(at);
            expectSameAsFromChars(number);
            if (n < 100'000)
                expectSameAsFromChars("-" + number);
        }
        expectSameAsFromChars(digits);
        expectSameAsFromChars("-" + digits);
    }
}

TEST(TextOps, ParseInteger) {
    struct Case {
        std::string text;
        std::int64_t value;
        bool valid;
    };
    const Case cases[] = {
        {"12", 12, true},  {"  -12", -12, true}, {"+7", 7, true},    {"007", 7, true},
        {"-5x", 5, false}, {"1.5", 1, false},    {"12 ", 12, false}, {"", 0, false},
        {"-", 0, false},   {"abc", 0, false},    {"- 3", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const IntegerText r = parseInteger(c.text);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.valid, c.valid);
    }
    // A run of digits longer than any field stays huge instead of wrapping.
    EXPECT_GT(parseInteger("99999999999999999999999").value, 1'000'000'000);
}

namespace {
std::vector<std::string> notes(std::initializer_list<std::string> first) {
    std::vector<std::string> n(first);
    n.resize(20);
    return n;
}
} // namespace

TEST(TextOps, WrapBreaksAtLastBlankUpToColumn62) {
    // 65 characters whose last blank at or before column 62 is column 58.
    const std::string line = std::string(57, 'a') + " " + "bcdefgh";
    ASSERT_EQ(line.size(), 65u);
    const auto wrapped = wrapNotes(notes({line, "old"}));
    EXPECT_EQ(wrapped[0], std::string(57, 'a'));
    EXPECT_EQ(wrapped[1], "bcdefgh old");
    EXPECT_EQ(wrapped[2], "");
    EXPECT_EQ(wrapped.size(), 20u);
}

TEST(TextOps, WrapCases) {
    // A blank exactly at column 62 is a break point; 61 characters are left alone.
    EXPECT_EQ(wrapNotes(notes({std::string(61, 'a') + " b"}))[0], std::string(61, 'a'));
    EXPECT_EQ(wrapNotes(notes({std::string(61, 'a')}))[0], std::string(61, 'a'));
    // A carry into an empty line ends with its blank.
    EXPECT_EQ(wrapNotes(notes({std::string(61, 'a') + " b"}))[1], "b ");
    // A blank at column 62 itself is the last break point there is.
    const auto atBlank = wrapNotes(notes({std::string(61, 'x') + "  yz  ", "next"}));
    EXPECT_EQ(atBlank[0], std::string(61, 'x'));
    EXPECT_EQ(atBlank[1], "yz next");
    // A carry that makes the next line too long moves on again; what the
    // twentieth line sheds is lost.
    std::vector<std::string> chain(20, std::string(40, 'c') + " " + std::string(30, 'd'));
    const auto wrappedChain = wrapNotes(chain);
    for (const auto& l : wrappedChain)
        EXPECT_LE(l.size(), 61u);
    // Own blanks before the break point stay.
    EXPECT_EQ(wrapNotes(notes({"ab  " + std::string(60, 'q')}))[0], "ab ");
}

TEST(TextOps, WrapBreaksHardAfterColumn61WithoutABlank) {
    struct Case {
        std::string line;
        std::string kept;
        std::string carried; // the front of the next line
    };
    const Case cases[] = {
        {std::string(70, 'x'), std::string(61, 'x'), std::string(9, 'x')},
        // The first blank is at column 63, one past the last break point.
        {std::string(62, 'x') + " yz", std::string(61, 'x'), "x yz"},
        {std::string(62, 'x'), std::string(61, 'x'), "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto wrapped = wrapNotes(notes({c.line, "next"}));
        EXPECT_EQ(wrapped[0], c.kept);
        EXPECT_EQ(wrapped[1], c.carried + " next");
    }
}

TEST(TextOps, LetterCaseIsIgnoredForAToZOnly) {
    EXPECT_TRUE(sameIgnoringCase("gRu", "GRU"));
    EXPECT_TRUE(sameIgnoringCase("", ""));
    EXPECT_FALSE(sameIgnoringCase("GR", "GRU"));
    EXPECT_FALSE(sameIgnoringCase("\xE9", "\xC9")) << "only ASCII letters";
    EXPECT_FALSE(sameIgnoringCase("[", "{"));

    const std::pair<std::string, std::size_t> finds[] = {
        {"  e-mail: x", 2},
        {"E-MAIL", 0},
        {"xE-Mail", 1},
        {"e-mai", std::string::npos},
        {"", std::string::npos},
        {"ee-mail", 1},
        {"E_MAIL", std::string::npos},
    };
    for (const auto& [text, at] : finds)
        EXPECT_EQ(findIgnoringCase(text, "E-MAIL"), at) << text;
}
