#include "text_ops.h"

#include <vector>

namespace tonevault {

namespace {

// Notes are shown and stored 61 columns wide.
constexpr std::size_t WrapColumn = 61;
constexpr std::size_t NoteLines = 20;

} // namespace

bool namesPatchText(std::string_view name) {
    const std::string upper = asciiUpper(name);
    return upper.find(".KT8") != std::string::npos || upper.find(".KT9") != std::string::npos;
}

bool namesBank(std::string_view name) {
    return asciiUpper(name).find(".KTB") != std::string::npos;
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
