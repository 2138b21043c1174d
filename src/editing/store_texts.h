#pragma once

#include "model/patch_record.h"

#include <string>
#include <string_view>
#include <vector>

namespace tonevault {

// Store keeps note lines at most this wide, as the Info window shows them.
inline constexpr std::size_t StoredNoteWidth = 61;

// Store's own line breaking of the notes. The first twenty memo lines (a
// missing line counts as empty, lines after the twentieth are dropped) are
// broken in order: a line longer than 61 characters is broken at the highest
// column from 62 down to 2 that holds a blank, or, without one, hard after
// column 61. The tail, from the break on (with its blank), goes to the front
// of the next line, followed by one blank, and is broken again there if that
// makes the line too long; what the twentieth line sheds is lost. Lines have
// no length limit while the carries travel, so nothing is lost on the way.
// Finally every line loses its leading blanks and tabs and its trailing
// blanks. Returns exactly twenty lines.
//
// This differs from the patch text reader's wrap on purpose: there the
// carried words are trimmed before they move on.
std::vector<std::string> breakNoteLinesForStore(std::vector<std::string> memoLines);

// Store's text step, with what the Info window holds at that moment in the
// record's single-byte code page: the three one-line boxes as typed and the
// memo's lines as the memo displays them. The name, author and e-mail are cut
// to 40 characters, the notes broken as above and cut to the record's 80
// characters. Only the texts' lengths and characters are written; bytes
// behind a new length keep their old contents.
void storeInfoTexts(PatchRecord& rec, std::string_view name, std::string_view author,
                    std::string_view email, const std::vector<std::string>& memoLines);

} // namespace tonevault
