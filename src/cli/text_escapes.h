#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonevault::cli {

// A patch's text (Windows-1252 bytes, from a bank or a patch text file of
// unknown origin) as UTF-8 for a terminal: a control byte there would act on
// the terminal (retitle it, recolour it, move the cursor), so each one below
// 0x20, 0x7F and the five bytes the code page leaves undefined (which come out
// as C1 controls) is shown as an escape: \r, \n, \t, else \xHH; a backslash is
// shown as \\ so that the escapes read back unambiguously.
std::string escapedText(std::string_view cp1252);
// The same, appended to `out`; returns how many characters it shows, for
// lining up columns.
std::size_t appendEscapedText(std::string& out, std::string_view cp1252);

// The reverse, for what set is given: \\, \r, \n, \t and \xHH (two hex
// digits) in Windows-1252 bytes become the bytes they stand for. Nothing when
// a backslash starts no such escape; `bad` then receives it.
std::optional<std::string> unescapedText(std::string_view cp1252, std::string* bad = nullptr);

// A name as bytes, made well-formed UTF-8 for JSON: every byte that is not
// part of a well-formed UTF-8 sequence becomes U+FFFD.
std::string wellFormedUtf8(std::string_view bytes);

} // namespace tonevault::cli
