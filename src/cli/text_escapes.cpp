#include "text_escapes.h"

#include "model/windows1252.h"

#include <algorithm>
#include <array>

namespace tonevault::cli {

namespace {

constexpr bool shownAsEscape(unsigned char b) {
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// How many characters each byte is shown as: one for a byte shown as it is
// (the code page has one character for each byte it defines), else its
// escape's length (\\, \r, \n, \t or \xHH). A table, as listings escape
// every name they show.
constexpr auto ShownWidth = [] {
    std::array<unsigned char, 256> width{};
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        width[byte] = byte == '\\' || byte == '\r' || byte == '\n' || byte == '\t' ? 2
                      : shownAsEscape(byte)                                        ? 4
                                                                                   : 1;
    }
    return width;
}();

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t sequenceLength(std::string_view s) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = at(0);
    if (b < 0x80)
        return 1;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0)
            low = 0xA0; // no overlong form
        if (b == 0xED)
            high = 0x9F; // no surrogate
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0)
            low = 0x90;
        if (b == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (s.size() < n || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF)
            return 0;
    return n;
}

} // namespace

std::string escapedText(std::string_view cp1252) {
    std::string out;
    appendEscapedText(out, cp1252);
    return out;
}

std::size_t escapedWidth(std::string_view cp1252) {
    std::size_t width = 0;
    for (const char ch : cp1252)
        width += ShownWidth[static_cast<unsigned char>(ch)];
    return width;
}

void appendEscapedText(std::string& out, std::string_view cp1252) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::size_t plain = 0; // start of the run of bytes shown as they are
    auto flush = [&](std::size_t end) {
        appendUtf8FromCp1252(out, cp1252.substr(plain, end - plain));
        plain = end + 1;
    };
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        const auto b = static_cast<unsigned char>(cp1252[i]);
        if (ShownWidth[b] == 1)
            continue;
        flush(i);
        out += '\\';
        switch (b) {
        case '\\':
            out += '\\';
            break;
        case '\r':
            out += 'r';
            break;
        case '\n':
            out += 'n';
            break;
        case '\t':
            out += 't';
            break;
        default:
            out += 'x';
            out += Hex[b >> 4];
            out += Hex[b & 0xF];
        }
    }
    flush(cp1252.size());
}

std::optional<std::string> unescapedText(std::string_view cp1252, std::string* bad) {
    std::string out;
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        if (cp1252[i] != '\\') {
            out += cp1252[i];
            continue;
        }
        const char next = i + 1 < cp1252.size() ? cp1252[i + 1] : '\0';
        switch (next) {
        case '\\':
            out += '\\';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            const int high = i + 2 < cp1252.size() ? hexDigit(cp1252[i + 2]) : -1;
            const int low = i + 3 < cp1252.size() ? hexDigit(cp1252[i + 3]) : -1;
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            [[fallthrough]];
        }
        default:
            if (bad)
                *bad =
                    utf8FromCp1252(cp1252.substr(i, std::min<std::size_t>(2, cp1252.size() - i)));
            return std::nullopt;
        }
        ++i;
    }
    return out;
}

std::string wellFormedUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t n = sequenceLength(bytes);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            bytes.remove_prefix(1);
            continue;
        }
        out.append(bytes.substr(0, n));
        bytes.remove_prefix(n);
    }
    return out;
}

} // namespace tonevault::cli
