#include "text_escapes.h"

#include "model/windows1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace tonevault::cli {

namespace {

constexpr bool shownAsEscape(unsigned char b) {
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// How each byte is shown, worked out once: listings escape every name they
// show. AsIs bytes are one character each (the code page has one for each
// byte it defines); an escape is \\, \r, \n, \t (two characters) or \xHH
// (four).
enum Shown : unsigned char { AsciiAsIs = 0, OtherAsIs = 1, ShortEscape = 2, HexEscape = 4 };
constexpr auto ShownAs = [] {
    std::array<Shown, 256> shown{};
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        shown[byte] = byte == '\\' || byte == '\r' || byte == '\n' || byte == '\t' ? ShortEscape
                      : shownAsEscape(byte)                                        ? HexEscape
                      : byte < 0x80                                                ? AsciiAsIs
                                                                                   : OtherAsIs;
    }
    return shown;
}();

// Whether all eight bytes of `w` are printable ASCII other than a backslash,
// shown as they are and the same in UTF-8: one test for eight bytes of the
// usual name.
bool plainAsciiWord(std::uint64_t w) {
    constexpr std::uint64_t Ones = 0x0101010101010101;
    constexpr std::uint64_t Highs = 0x8080808080808080;
    const std::uint64_t below20 = (w - Ones * 0x20) & ~w & Highs;
    const std::uint64_t above7E = ((w + Ones * (0x7F - 0x7E)) | w) & Highs;
    const std::uint64_t x = w ^ (Ones * '\\');
    const std::uint64_t backslash = (x - Ones) & ~x & Highs;
    return (below20 | above7E | backslash) == 0;
}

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

std::size_t appendEscapedText(std::string& out, std::string_view cp1252) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::size_t width = 0;
    std::size_t plain = 0; // start of the run of bytes shown as they are
    bool ascii = true;     // whether that run is plain ASCII, the same in UTF-8
    auto flush = [&](std::size_t end) {
        const std::string_view run = cp1252.substr(plain, end - plain);
        if (ascii)
            out.append(run);
        else
            appendUtf8FromCp1252(out, run);
        width += run.size();
        plain = end + 1;
        ascii = true;
    };
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        if (cp1252.size() - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, cp1252.data() + i, sizeof word);
            if (plainAsciiWord(word)) {
                i += 7;
                continue;
            }
        }
        const auto b = static_cast<unsigned char>(cp1252[i]);
        const Shown shown = ShownAs[b];
        if (shown == AsciiAsIs)
            continue;
        if (shown == OtherAsIs) {
            ascii = false;
            continue;
        }
        flush(i);
        width += shown;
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
    return width;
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
