#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace tonevault {

// Removes blanks and tabs at the front and blanks at the end (a trailing tab
// stays).
std::string TrimText(std::string_view text);
// The same, as a view into `text`. Inline: the patch text reader trims every
// cell of every file it reads.
inline std::string_view trimView(std::string_view text) {
    std::size_t begin = 0;
    // Blanks four at a time first: a notes line's indent is a long run of
    // them.
    while (text.size() - begin >= 4 && std::memcmp(text.data() + begin, "    ", 4) == 0)
        begin += 4;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && text[end - 1] == ' ')
        --end;
    return text.substr(begin, end - begin);
}

} // namespace tonevault
