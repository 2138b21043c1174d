#include "patch_text_writer.h"

#include "model/parameter_table.h"
#include "safe_file.h"

#include <algorithm>
#include <vector>

namespace tonevault {

namespace {

constexpr std::size_t LineLimit = 80;
constexpr std::size_t TableLine0 = 5; // value row r is line 5 + 2r
constexpr int SwitchLine = 20;
constexpr std::size_t NoteIndent = 13;

// The line of value row `row`; its separator is the line before.
constexpr std::size_t valueLine(int row) {
    return TableLine0 + 2 * static_cast<std::size_t>(row);
}

std::string repeat(char c, std::size_t n) {
    return std::string(n, c);
}

std::string cells(bool separator, int row) {
    std::string line = "  ";
    for (int c = 1; c <= ColumnCount; ++c) {
        line += '|';
        if (separator)
            line += repeat('-', 7);
        else
            line += repeat(parameterAt(c, row) ? ' ' : '\\', 7);
    }
    return line + '|';
}

std::string boxes(char left, char right) {
    std::string line = repeat(' ', 5);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            line += repeat(' ', 4);
        line += left + repeat('-', 12) + right;
    }
    return line;
}

std::array<std::string, 24> makeTemplate() {
    std::array<std::string, 24> t;
    t[0] = repeat(' ', 29) + repeat('-', 19);
    t[1] = repeat(' ', 29) + "Marvolta KT-9 Patch";
    t[2] = t[0];
    t[3] = "   Patch Name:";
    t[4] = "  ," + repeat('-', 71) + ".";
    t[5] = "  | Comp  | Dist  | Silen | Equal | SpCab | WaWa  | ModP  | Delay | Revrb |";
    for (int r = 1; r <= RowCount; ++r) {
        t[valueLine(r) - 1] = cells(true, r);
        t[valueLine(r)] = cells(false, r);
    }
    t[18] = "  `" + repeat('-', 71) + "'";
    t[19] = "";
    const std::string sw = "( )";
    t[20] =
        repeat(' ', 10) + sw + repeat(' ', 15) + sw + repeat(' ', 15) + sw + repeat(' ', 15) + sw;
    t[21] = boxes(',', '.');
    t[22] = "     | Distortion |    | Mod/Pitch  |    |   Delay    |    |   Reverb   |";
    t[23] = boxes('`', '\'');
    return t;
}

// The effect chain sketch marks these four blocks: the "X" goes inside the
// "( )" above each box (0-based positions in line 20).
struct ChainSwitch {
    Field field;
    std::size_t at;
};
constexpr std::array<ChainSwitch, 4> ChainSwitches{{
    {Field::DistOn, 11},
    {Field::ModOn, 29},
    {Field::DlyOn, 47},
    {Field::RevOn, 65},
}};

// Right-aligns `text` so its last character stands one blank before the
// cell's right bar. A text wider than the field starts where a text of the
// field's width would and pushes the rest of the line to the right.
void place(std::string& line, int column, std::size_t width, const std::string& text) {
    const std::size_t end = 8 * static_cast<std::size_t>(column) + 1; // 0-based, one past
    if (text.size() <= width)
        line.replace(end - text.size(), text.size(), text);
    else
        line.replace(end - width, width, text);
}

// A text from the record as it may stand in a line of the file. A bank file
// is not checked, so a name or note can hold CR, LF or 0x1A, which would end
// the line or the whole file early and make it read back as another patch;
// every control byte becomes a blank, the rest stays as it is.
std::string lineText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return out;
}

std::string cut(std::string line) {
    if (line.size() > LineLimit)
        line.resize(LineLimit);
    return line;
}

} // namespace

const std::array<std::string, 24> PatchTextTemplate = makeTemplate();

std::string patchText(const PatchRecord& rec) {
    std::vector<std::string> lines(PatchTextTemplate.begin(), PatchTextTemplate.end());

    for (int r = 1; r <= RowCount; ++r) {
        std::string& line = lines[valueLine(r)];
        // Rightmost first, so a wide text only moves cells already placed.
        for (int c = ColumnCount; c >= 1; --c) {
            const Parameter* p = parameterAt(c, r);
            if (!p)
                continue;
            const std::string text = fileText(*p, rec);
            if (!text.empty())
                place(line, c, p->width, text);
        }
    }

    for (const ChainSwitch& s : ChainSwitches)
        if (fieldValue(rec, s.field) != 0)
            lines[SwitchLine][s.at] = 'X';

    lines[3] += " " + lineText(rec.Name.text());
    lines.emplace_back();
    lines.push_back("Patch Notes: " + lineText(rec.Notes[0].text()));

    int g = 0;
    for (int i = 0; i < NoteLineCount; ++i)
        if (!rec.Notes[static_cast<std::size_t>(i)].empty())
            g = i;
    // Notes[1] .. Notes[g + 1]; the last is always empty, so the notes end
    // with a line of blanks.
    for (int i = 1; i <= g + 1; ++i) {
        std::string line = repeat(' ', NoteIndent);
        if (i < NoteLineCount)
            line += lineText(rec.Notes[static_cast<std::size_t>(i)].text());
        lines.push_back(std::move(line));
    }
    lines.push_back("KT9 patch by: " + lineText(rec.Author.text()));
    lines.push_back(repeat(' ', 14) + "e-mail: " + lineText(rec.Email.text()));

    std::string out;
    for (const std::string& line : lines) {
        out += cut(line);
        out += "\r\n";
    }
    return out;
}

void WritePatchText(const std::filesystem::path& path, const PatchRecord& rec) {
    writeFileAtomically(path, patchText(rec));
}

} // namespace tonevault
