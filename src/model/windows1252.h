#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonevault {

// Patch texts are stored as single bytes of the Windows western code page;
// the windows and the command line speak UTF-8. These convert at that
// boundary. A character the code page lacks becomes "?".
std::string utf8FromCp1252(std::string_view bytes);
// The same, appended to `out`: a long listing converts every name without a
// string of its own for each.
void appendUtf8FromCp1252(std::string& out, std::string_view bytes);
std::string cp1252FromUtf8(std::string_view utf8);

// As cp1252FromUtf8, but refuses where that one replaces: nothing when `utf8`
// is malformed or holds a character the code page lacks; `bad` then receives
// the offending sequence as it was given.
std::optional<std::string> cp1252FromUtf8Exact(std::string_view utf8, std::string* bad = nullptr);

} // namespace tonevault
