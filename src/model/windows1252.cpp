#include "windows1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tonevault {

namespace {

// 0x80..0x9F; the five bytes the code page leaves undefined map to the C1
// control of the same number, as Windows itself converts them.
constexpr std::array<char32_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t decodeByte(unsigned char b) {
    return (b >= 0x80 && b <= 0x9F) ? High[b - 0x80] : b;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<char> encodeChar(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < High.size(); ++i)
        if (High[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// Reads one UTF-8 sequence at `i`; a malformed one counts as one unknown
// character so that nothing is silently dropped.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80)
        return b0;
    int extra = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

} // namespace

std::string utf8FromCp1252(std::string_view bytes) {
    std::string out;
    appendUtf8FromCp1252(out, bytes);
    return out;
}

void appendUtf8FromCp1252(std::string& out, std::string_view bytes) {
    // Most texts are plain ASCII, the same bytes in both.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char b) { return static_cast<unsigned char>(b) < 0x80; })) {
        out.append(bytes);
        return;
    }
    out.reserve(out.size() + bytes.size());
    for (char b : bytes)
        appendUtf8(out, decodeByte(static_cast<unsigned char>(b)));
}

std::string cp1252FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
        out += encodeChar(nextCodePoint(utf8, i)).value_or('?');
    return out;
}

std::optional<std::string> cp1252FromUtf8Exact(std::string_view utf8, std::string* bad) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        // U+FFFD stands for a malformed sequence here, and is not in the code
        // page either way.
        const std::optional<char> c = encodeChar(nextCodePoint(utf8, i));
        if (!c) {
            if (bad)
                *bad = std::string(utf8.substr(start, i - start));
            return std::nullopt;
        }
        out += *c;
    }
    return out;
}

} // namespace tonevault
