/*
 * Turns a patch record into the texts the commands print: a listing laid out like the panel, a
 * JSON object, one line per differing field, and the lines of a load report. A value is shown
 * through panelText unless exists() says the modulation type leaves it unused, in which case it
 * shows as empty. Texts are stored in the code page; they go through escapedText for people and
 * utf8FromCp1252 for JSON. recordDifferences decides on the stored numbers and uses the panel text
 * only to show them. The two printReport overloads nest: the one with a file name prints a summary
 * line and then calls the other for the details.
 */
#include "record_view.h"

#include "model/parameter_table.h"
#include "model/windows1252.h"
#include "text_escapes.h"

#include <algorithm>
#include <string_view>

namespace tonevault::cli {

namespace {

// The panel leaves the box of a value the modulation type does not use empty.
std::string displayText(const Parameter& p, const PatchRecord& rec) {
    return exists(p, rec) ? panelText(p, rec) : std::string();
}

// Pads but never cuts: a text longer than width is kept whole and pushes the rest of the line to
// the right.
std::string padded(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width)
        s.append(width - s.size(), ' ');
    return s;
}

// Drops trailing spaces, so a line with an empty value ends right after its label.
std::string withoutTrailingBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string quoted(std::string_view cp1252) {
    return '"' + escapedText(cp1252) + '"';
}

// Returns -1 when every note line is empty.
int lastNoteInUse(const PatchRecord& rec) {
    int last = -1;
    for (int i = 0; i < NoteLineCount; ++i)
        if (!rec.Notes[static_cast<std::size_t>(i)].empty())
            last = i;
    return last;
}

} // namespace

std::string recordText(const PatchRecord& rec, int indent) {
    const std::string margin(static_cast<std::size_t>(indent), ' ');
    // The longest hint of any parameter, plus 2 spaces, sets the column where every value starts.
    std::size_t hintWidth = 0;
    for (const Parameter& p : Parameters)
        hintWidth = std::max(hintWidth, std::string_view(p.hint).size());

    std::string out;
    auto line = [&](const std::string& text) {
        out += withoutTrailingBlanks(margin + text) + '\n';
    };
    line("Name:    " + escapedText(rec.Name.text()));
    line("Author:  " + escapedText(rec.Author.text()));
    line("E-mail:  " + escapedText(rec.Email.text()));
    // Walks the panel column by column and, within a column, row by row; a cell with no parameter
    // is skipped, and each label is padded to 8.
    for (int column = 1; column <= ColumnCount; ++column) {
        const std::string_view label = ColumnLabels[static_cast<std::size_t>(column - 1)];
        for (int row = 1; row <= RowCount; ++row) {
            if (const Parameter* p = parameterAt(column, row))
                line(padded(label, 8) + padded(p->hint, hintWidth + 2) + displayText(*p, rec));
        }
    }
    const int last = std::max(lastNoteInUse(rec), 0);
    for (int i = 0; i <= last; ++i)
        line((i == 0 ? "Notes:   " : "         ") +
             escapedText(rec.Notes[static_cast<std::size_t>(i)].text()));
    return out;
}

// Each parameter appears under its field name with its stored number, not the panel text. Notes
// lists every line, the empty ones included, unlike recordText.
nlohmann::ordered_json recordJson(const PatchRecord& rec) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (const Parameter& p : Parameters)
        o[fieldInfo(p.field).name] = fieldValue(rec, p.field);
    o["Name"] = utf8FromCp1252(rec.Name.text());
    o["Author"] = utf8FromCp1252(rec.Author.text());
    o["Email"] = utf8FromCp1252(rec.Email.text());
    nlohmann::ordered_json notes = nlohmann::ordered_json::array();
    for (const auto& note : rec.Notes)
        notes.push_back(utf8FromCp1252(note.text()));
    o["Notes"] = std::move(notes);
    return o;
}

// A parameter counts as different only when its stored numbers differ, so the panel text can never
// report a change on its own.
std::vector<std::string> recordDifferences(const PatchRecord& a, const PatchRecord& b) {
    std::vector<std::string> lines;
    for (const Parameter& p : Parameters) {
        const std::int32_t va = fieldValue(a, p.field);
        const std::int32_t vb = fieldValue(b, p.field);
        if (va == vb)
            continue;
        std::string ta = displayText(p, a);
        std::string tb = displayText(p, b);
        // Different stored values can look alike on the panel (any non-zero
        // switch is "On"; an unused value shows nothing): then show the
        // numbers too.
        if (ta == tb) {
            // For example, a switch stored as 1 in one record and 2 in the other shows "On (1) ->
            // On (2)", and an unused value shows "(0) -> (5)".
            ta += (ta.empty() ? "(" : " (") + std::to_string(va) + ")";
            tb += (tb.empty() ? "(" : " (") + std::to_string(vb) + ")";
        }
        lines.push_back(std::string(fieldInfo(p.field).name) + ": " + ta + " -> " + tb);
    }
    auto compareText = [&](const std::string& label, std::string_view ta, std::string_view tb) {
        if (ta != tb)
            lines.push_back(label + ": " + quoted(ta) + " -> " + quoted(tb));
    };
    compareText("Name", a.Name.text(), b.Name.text());
    compareText("Author", a.Author.text(), b.Author.text());
    compareText("Email", a.Email.text(), b.Email.text());
    // Every note line is compared and labelled "Notes[N]", the same spelling that fields.h accepts
    // as a field name.
    for (std::size_t i = 0; i < a.Notes.size(); ++i)
        compareText("Notes[" + std::to_string(i) + "]", a.Notes[i].text(), b.Notes[i].text());
    return lines;
}

// Prints one indented line for each failed cell with its text escaped and quoted, then the cut
// note when the text was cut.
void printReport(std::ostream& out, const LoadReport& report) {
    for (const ReadFailure& f : report.failed)
        out << "  " << fieldInfo(f.field).name << ": \"" << escapedText(f.cell) << "\"\n";
    if (report.cut)
        out << "  " << report.cutNote() << '\n';
}

namespace {

// "1 failure", "2 repairs".
std::string plural(unsigned n, const char* word) {
    return std::to_string(n) + ' ' + word + (n == 1 ? "" : "s");
}

} // namespace

// The summary line counts failures and repairs; a cut shows up only in the details below it.
void printReport(std::ostream& out, const std::string& file, const LoadReport& report) {
    out << file << ": " << plural(report.failures, "failure") << ", "
        << plural(report.repairs, "repair") << '\n';
    printReport(out, report);
}

} // namespace tonevault::cli
