#include "patch_text_reader.h"

#include "file_error.h"
#include "model/parameter_table.h"
#include "safe_file.h"
#include "text_ops.h"

#include <array>
#include <cerrno>
#include <optional>
#include <system_error>

namespace tonevault {

namespace {

constexpr std::size_t MaxLines = 101;
constexpr std::size_t LineLimit = 80;
constexpr char EndOfInput = 0x1A; // the old DOS end-of-file mark
constexpr std::size_t CellWidth = 7;
constexpr std::size_t NameLimit = 30;
constexpr std::size_t FirstNoteLimit = 70;
constexpr std::size_t WrapColumn = 61;
// The display knows minus infinity only by name: the cell "-oo".
constexpr std::int32_t MinusInfinityLevel = -65;

// The lines of a patch text file as views into its bytes: a CR ends a line
// and swallows an LF right after it, a lone LF is an ordinary character, 0x1A
// ends the input; at most 101 lines, each cut to its first 80 characters.
// Lines past the last one read are empty. A line is split off only when it is
// first asked for, so a reader that needs only the table never splits the
// notes below it.
class Lines {
  public:
    // Lines after the 101st are never read, so the input may as well end at
    // the first 0x1A wherever it stands.
    explicit Lines(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find(EndOfInput))) {}

    std::size_t count() {
        splitThrough(MaxLines);
        return count_;
    }

    std::string_view operator[](std::size_t i) {
        splitThrough(i);
        return i < count_ ? lines_[i] : std::string_view();
    }

    // The first line at or after `from` that contains `marker`, else count().
    // One search through the bytes from that line on, not one for each line:
    // an occurrence counts where it lies wholly within a line as cut (a
    // marker holds no CR, so none spans two lines).
    std::size_t find(std::string_view marker, std::size_t from) {
        splitThrough(from);
        if (from >= count_)
            return count();
        std::size_t i = from;
        for (std::size_t at = offset(from);;) {
            const std::size_t q = bytes_.find(marker, at);
            if (q == std::string_view::npos)
                return count();
            // The line the occurrence starts in: the last one starting at or
            // before it.
            for (;; ++i) {
                splitThrough(i + 1);
                if (i + 1 >= count_ || offset(i + 1) > q)
                    break;
            }
            if (q + marker.size() <= offset(i) + lines_[i].size())
                return i;
            // Past the last line: no line holds it, nor any later occurrence.
            if (i + 1 >= count_)
                return count_;
            at = q + 1;
        }
    }

  private:
    // Splits off lines until line `i` is known or the input has no more.
    void splitThrough(std::size_t i) {
        while (count_ <= i && count_ < MaxLines && pos_ < bytes_.size()) {
            const std::size_t cr = bytes_.find('\r', pos_);
            const std::size_t stop = cr == std::string_view::npos ? bytes_.size() : cr;
            // A last line without a line end counts like any other.
            lines_[count_++] = bytes_.substr(pos_, std::min(stop - pos_, LineLimit));
            pos_ = stop + 1;
            if (pos_ < bytes_.size() && bytes_[pos_] == '\n')
                ++pos_;
        }
    }

    std::size_t offset(std::size_t i) const {
        return static_cast<std::size_t>(lines_[i].data() - bytes_.data());
    }

    std::string_view bytes_;
    std::array<std::string_view, MaxLines> lines_;
    std::size_t count_ = 0;
    std::size_t pos_ = 0; // where the next line to split off starts
};

// Up to `count` characters from 0-based `from`; nothing past the line's end.
std::string_view part(std::string_view line, std::size_t from, std::size_t count) {
    if (from >= line.size())
        return {};
    return line.substr(from, count);
}

std::size_t positionOf(std::string_view line, std::string_view marker) {
    const std::size_t at = line.find(marker);
    return at == std::string_view::npos ? 0 : at;
}

std::optional<int> textLookup(Table table, std::string_view cell) {
    const auto rows = tableRows(table);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (sameIgnoringCase(rows[i], cell))
            return static_cast<int>(i);
    return std::nullopt;
}

// Each table's rows as numbers, worked out once.
std::span<const double> numericRows(Table table) {
    static const auto values = [] {
        std::array<std::vector<double>, static_cast<std::size_t>(Table::RevType) + 1> all;
        for (std::size_t t = 0; t < all.size(); ++t)
            for (const std::string_view row : tableRows(static_cast<Table>(t)))
                all[t].push_back(ParseReal(row));
        return all;
    }();
    return values[static_cast<std::size_t>(table)];
}

std::optional<int> numberLookup(Table table, std::string_view cell) {
    const double wanted = ParseReal(cell);
    const auto rows = numericRows(table);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == wanted)
            return static_cast<int>(i);
    return std::nullopt;
}

// The silencer's attenuation runs in 1 dB steps to 32, in 3 dB steps from 33
// to 90, and then jumps to 100 (mute).
bool attenuationReachable(std::int64_t v) {
    return (v >= 0 && v <= 32) || (v >= 33 && v <= 90 && v % 3 == 0) || v == 100;
}

bool inRange(std::int64_t v, std::int64_t min, std::int64_t max) {
    return v >= min && v <= max;
}

// Reads one cell into its field; false when the cell breaks the value's rule.
bool readCell(const Parameter& p, std::string_view cell, PatchRecord& rec) {
    auto set = [&](std::int64_t v) {
        setFieldValue(rec, p.field, static_cast<std::int32_t>(v));
        return true;
    };
    switch (p.read) {
    case ReadRule::OnWord:
        return set(sameIgnoringCase(cell, "ON") ? 1 : 0);
    case ReadRule::Words:
        return set(sameIgnoringCase(cell, p.words->fileOn) ? 1 : 0);
    case ReadRule::TextLookup:
        if (const auto row = textLookup(p.table, cell))
            return set(*row);
        return false;
    case ReadRule::NumberLookup:
        if (const auto row = numberLookup(p.table, cell))
            return set(*row);
        return false;
    case ReadRule::Integer: {
        const auto range = rangeFor(p, rec);
        const std::int64_t v = parseInteger(cell).value;
        return range && range->contains(v) && set(v);
    }
    case ReadRule::Level: {
        if (cell == "-oo")
            return set(MinusInfinityLevel);
        const std::int64_t v = parseInteger(cell).value;
        return inRange(v, MinusInfinityLevel + 1, p.max) && set(v);
    }
    case ReadRule::Hundredths: {
        // A cell is at most seven characters: the digits fit on the stack.
        std::array<char, CellWidth> digits{};
        std::size_t n = 0;
        bool dotSeen = false;
        for (const char c : cell.substr(0, CellWidth)) {
            if (c == '.' && !dotSeen) {
                dotSeen = true;
                continue;
            }
            digits[n++] = c;
        }
        const std::int64_t v = parseInteger(std::string_view(digits.data(), n)).value;
        return inRange(v, p.min, p.max) && set(v);
    }
    case ReadRule::OrdinalOrText: {
        // The device numbers its reverb types from 1; the record from 0.
        if (const IntegerText m = parseInteger(cell); m.valid) {
            const auto rows = static_cast<std::int64_t>(tableRows(p.table).size());
            return inRange(m.value, 1, rows) && set(m.value - 1);
        }
        if (const auto row = textLookup(p.table, cell))
            return set(*row);
        return false;
    }
    case ReadRule::AttenuationStep: {
        const std::int64_t v = parseInteger(cell).value;
        return attenuationReachable(v) && set(v);
    }
    }
    return false;
}

void readTable(Lines& lines, PatchRecord& rec, LoadReport& report) {
    const std::size_t table = lines.find("|-------", 0);
    std::array<std::string_view, RowCount + 1> rows{};
    for (int r = 1; r <= RowCount; ++r)
        rows[static_cast<std::size_t>(r)] =
            trimView(lines[table + static_cast<std::size_t>(2 * r - 1)]);
    // Row 2 comes first, so the modulation type is settled before the
    // values whose ranges depend on it are read.
    for (const Parameter* p : parametersByRow()) {
        if (!exists(*p, rec))
            continue;
        const std::string_view cell =
            trimView(part(rows[p->row], static_cast<std::size_t>(8 * p->column - 7), CellWidth));
        if (!readCell(*p, cell, rec)) {
            setFieldValue(rec, p->field, p->onFailure);
            ++report.failures;
            report.failed.push_back({p->field, std::string(cell)});
        }
    }
}

// Notes of at most 61 characters stand as they were read; only a longer one
// sets the word wrap going, which may carry text into every line below it.
void storeNotes(const std::array<std::string_view, NoteLineCount>& notes, PatchRecord& out) {
    bool wraps = false;
    for (const std::string_view note : notes)
        wraps = wraps || note.size() > WrapColumn;
    if (!wraps) {
        for (std::size_t i = 0; i < notes.size(); ++i)
            out.Notes[i].assign(notes[i]);
        return;
    }
    const std::vector<std::string> wrapped = wrapNotes({notes.begin(), notes.end()});
    for (std::size_t i = 0; i < wrapped.size(); ++i)
        out.Notes[i].assign(std::string_view(wrapped[i]).substr(0, LineLimit));
}

LoadReport parseLines(Lines& lines, PatchRecord& out, PatchParts parts) {
    LoadReport report;
    clearValuesAndTexts(out);
    readTable(lines, out, report);
    if (parts == PatchParts::Values)
        return report;

    const std::size_t nameLine = lines.find("Patch Name:", 0);
    const std::string_view name = lines[nameLine];
    out.Name.assign(trimView(part(name, positionOf(name, "Patch Name:") + 12, NameLimit)));

    const std::size_t notesLine = lines.find("Patch Notes:", nameLine);
    const std::string_view first = lines[notesLine];
    std::array<std::string_view, NoteLineCount> notes{};
    notes[0] = trimView(part(first, positionOf(first, "Patch Notes:") + 12, FirstNoteLimit));

    const std::size_t authorLine = lines.find("patch by", notesLine);
    std::size_t k = notes[0].empty() ? 0 : 1;
    for (std::size_t i = notesLine + 1; i < authorLine && k < notes.size(); ++i, ++k)
        notes[k] = trimView(lines[i]);
    storeNotes(notes, out);

    const std::string_view author = lines[authorLine];
    out.Author.assign(trimView(part(author, positionOf(author, "patch by") + 10, NameLimit)));

    // The e-mail follows its own label, wherever that stands in the line.
    const std::string_view mail = lines[authorLine + 1];
    std::string_view email;
    if (const auto at = findIgnoringCase(mail, "E-MAIL"); at != std::string_view::npos)
        email = trimView(part(mail, at + 8, NameLimit));
    else if (const auto at2 = findIgnoringCase(mail, "EMAIL"); at2 != std::string_view::npos)
        email = trimView(part(mail, at2 + 7, NameLimit));
    out.Email.assign(email);
    return report;
}

} // namespace

std::string LoadReport::text() const {
    std::string t;
    if (failures > 0)
        t = "Failed on " + std::to_string(failures) + " entries.";
    if (repairs > 0) {
        if (!t.empty())
            t += '\n';
        t += "Fixed Kt-8/9 file on " + std::to_string(repairs) + " locations.";
    }
    if (t.empty())
        t = cutNote();
    return t;
}

std::string LoadReport::cutNote() const {
    if (!cut)
        return {};
    return "The file is longer than 1 MiB; only its first " + std::to_string(PatchTextReadLimit) +
           " bytes were read.";
}

std::vector<std::string> patchTextLines(std::string_view bytes) {
    Lines lines(bytes);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.count(); ++i)
        out.emplace_back(lines[i]);
    return out;
}

bool readTableCell(const Parameter& p, std::string_view cell, PatchRecord& rec) {
    return readCell(p, cell, rec);
}

LoadReport parsePatchText(std::string_view bytes, PatchRecord& out, PatchParts parts) {
    Lines lines(bytes);
    return parseLines(lines, out, parts);
}

LoadReport readPatchTextFile(const std::filesystem::path& path, PatchRecord& out, RepairMode mode,
                             PatchParts parts) {
    if (path.empty())
        throw FileError(path, std::generic_category().message(ENOENT));
    // One read, sized from the file, and never more than the limit plus the
    // one byte that tells a longer file.
    std::string bytes = readFilePrefix(path, PatchTextReadLimit + 1);
    const bool cut = bytes.size() > PatchTextReadLimit;
    if (cut)
        bytes.resize(PatchTextReadLimit);
    // A file larger than the repair's work area is read as it is.
    const unsigned repairs =
        bytes.size() <= RepairWorkArea ? repairFileBytes(path, bytes, mode) : 0;
    // Every file access is behind us: only now is `out` touched.
    LoadReport report = parsePatchText(bytes, out, parts);
    report.repairs = repairs;
    report.cut = cut;
    return report;
}

LoadReport ReadPatchText(const std::filesystem::path& path, Session& session,
                         const ReportSink& report) {
    LoadReport result = readPatchTextFile(path, session.SpareRecord, RepairMode::InPlace);
    if (session.ShowLoadInfo && !result.empty() && report)
        report(result);
    session.current() = session.SpareRecord;
    return result;
}

} // namespace tonevault
