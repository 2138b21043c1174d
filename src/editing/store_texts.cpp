#include "store_texts.h"

#include "model/trim_text.h"

namespace tonevault {

std::vector<std::string> breakNoteLinesForStore(std::vector<std::string> lines) {
    lines.resize(NoteLineCount);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        if (line.size() <= StoredNoteWidth)
            continue;
        // The highest blank in columns 1..62 (indices 0..61). A blank in
        // column 1 alone does not count: breaking there would keep nothing
        // and carry the same overlong word on to every following line until
        // it and everything after it fell off the end.
        std::size_t at = line.rfind(' ', StoredNoteWidth);
        if (at == std::string::npos || at == 0)
            at = StoredNoteWidth;
        std::string tail = line.substr(at);
        line.resize(at);
        if (i + 1 < lines.size())
            lines[i + 1] = tail + ' ' + lines[i + 1];
    }
    for (std::string& line : lines)
        line = TrimText(line);
    return lines;
}

void storeInfoTexts(PatchRecord& rec, std::string_view name, std::string_view author,
                    std::string_view email, const std::vector<std::string>& memoLines) {
    rec.Name.assign(name);
    rec.Author.assign(author);
    rec.Email.assign(email);
    const std::vector<std::string> notes = breakNoteLinesForStore(memoLines);
    for (std::size_t i = 0; i < notes.size(); ++i)
        rec.Notes[i].assign(notes[i]);
}

} // namespace tonevault
