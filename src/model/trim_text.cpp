#include "trim_text.h"

namespace tonevault {

std::string TrimText(std::string_view text) {
    return std::string(trimView(text));
}

std::string_view trimView(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && text[end - 1] == ' ')
        --end;
    return text.substr(begin, end - begin);
}

} // namespace tonevault
