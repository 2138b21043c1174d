#include "reference_reader.h"

#include "files/line_end_repair.h"
#include "files/text_ops.h"
#include "model/parameter_table.h"

#include <cstdint>
#include <optional>

namespace tonevault::reference {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// The repair works on fixed windows of three bytes whose positions are set
// before each scan, while the buffer shrinks and grows under them; where a
// scan ends therefore depends on what it repaired, and files repaired before
// keep coming out the same. Positions are signed because the scan ends are
// computed as "last - 3" on short content.
class Repair {
  public:
    explicit Repair(std::string& bytes) : bytes_(bytes) {}

    // False when an insertion would need more room than the work area has.
    bool run() {
        const auto m = static_cast<std::int64_t>(bytes_.size());
        if (m >= 4) {
            const std::int64_t firstEnd = m - 4;
            for (std::int64_t i = 0; i <= firstEnd; ++i)
                if (!examine(i))
                    return false;
            const std::int64_t q = firstEnd;
            const std::int64_t secondEnd = last() - 3;
            if (q < secondEnd)
                for (std::int64_t i = q; i <= secondEnd; ++i)
                    if (!examine(i))
                        return false;
        }
        // Lone LFs at the very end are dropped, not turned into line ends.
        while (bytes_.size() >= 2 && bytes_.back() == LF && bytes_[bytes_.size() - 2] != CR) {
            bytes_.pop_back();
            ++count_;
        }
        return true;
    }

    unsigned count() const { return count_; }

  private:
    std::int64_t last() const { return static_cast<std::int64_t>(bytes_.size()) - 1; }

    bool examine(std::int64_t i) {
        const auto at = static_cast<std::size_t>(i);
        if (i + 2 <= last() && bytes_[at] == CR && bytes_[at + 1] == CR && bytes_[at + 2] == LF) {
            bytes_.erase(at, 1);
            ++count_;
        } else if (i + 1 <= last() && bytes_[at + 1] == LF && bytes_[at] != CR) {
            if (bytes_.size() + 1 > RepairWorkArea)
                return false;
            bytes_.insert(at + 1, 1, CR);
            ++count_;
        }
        return true;
    }

    std::string& bytes_;
    unsigned count_ = 0;
};

} // namespace

unsigned repairLineEnds(std::string& bytes) {
    if (bytes.size() > RepairWorkArea)
        return 0;
    std::string work = bytes;
    Repair repair(work);
    if (!repair.run())
        return 0;
    bytes = std::move(work);
    return repair.count();
}

namespace {

constexpr std::size_t MaxLines = 101;
constexpr std::size_t LineLimit = 80;
constexpr char EndOfInput = 0x1A; // the old DOS end-of-file mark
constexpr std::size_t CellWidth = 7;
constexpr std::size_t NameLimit = 30;
constexpr std::size_t FirstNoteLimit = 70;
// The display knows minus infinity only by name: the cell "-oo".
constexpr std::int32_t MinusInfinityLevel = -65;

// Splits text into lines by the patch text file's own rule: a CR ends a
// line and swallows an LF right after it, a lone LF is an ordinary character,
// 0x1A ends the input. Keeps at most 101 lines of at most 80 characters, so
// it can be fed a file piece by piece and stop early.
class LineSplitter {
  public:
    // False once no more input is wanted.
    bool feed(std::string_view bytes) {
        for (const char b : bytes) {
            if (done_)
                return false;
            if (afterCr_) {
                afterCr_ = false;
                if (b == '\n')
                    continue;
            }
            if (b == EndOfInput) {
                done_ = true;
                break;
            }
            if (b == '\r') {
                endLine();
                afterCr_ = true;
                continue;
            }
            open_ = true;
            if (current_.size() < LineLimit)
                current_ += b;
        }
        return !done_;
    }

    std::vector<std::string> finish() {
        // A last line without a line end counts like any other.
        if (open_ && lines_.size() < MaxLines)
            lines_.push_back(std::move(current_));
        return std::move(lines_);
    }

  private:
    void endLine() {
        lines_.push_back(std::move(current_));
        current_.clear();
        open_ = false;
        if (lines_.size() >= MaxLines)
            done_ = true;
    }

    std::vector<std::string> lines_;
    std::string current_;
    bool open_ = false;
    bool afterCr_ = false;
    bool done_ = false;
};

std::vector<std::string> splitLines(std::string_view bytes) {
    LineSplitter splitter;
    splitter.feed(bytes);
    return splitter.finish();
}

std::string cutTo(std::string text, std::size_t limit) {
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

// Up to `count` characters from 0-based `from`; nothing past the line's end.
std::string_view part(std::string_view line, std::size_t from, std::size_t count) {
    if (from >= line.size())
        return {};
    return line.substr(from, count);
}

std::optional<int> textLookup(Table table, std::string_view cell) {
    const std::string wanted = asciiUpper(cell);
    const auto rows = tableRows(table);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (asciiUpper(rows[i]) == wanted)
            return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> numberLookup(Table table, std::string_view cell) {
    const double wanted = ParseReal(cell);
    const auto rows = tableRows(table);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (ParseReal(rows[i]) == wanted)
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
        return set(asciiUpper(cell) == "ON" ? 1 : 0);
    case ReadRule::Words:
        return set(asciiUpper(cell) == asciiUpper(p.words->fileOn) ? 1 : 0);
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
        std::string digits(cell);
        if (const auto dot = digits.find('.'); dot != std::string::npos)
            digits.erase(dot, 1);
        const std::int64_t v = parseInteger(digits).value;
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

class Lines {
  public:
    explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    std::size_t count() const { return lines_.size(); }

    // Lines past the last one read are empty.
    std::string_view operator[](std::size_t i) const {
        return i < lines_.size() ? std::string_view(lines_[i]) : std::string_view();
    }

    // The first line at or after `from` that contains `marker`, else count().
    std::size_t find(std::string_view marker, std::size_t from) const {
        for (std::size_t i = from; i < lines_.size(); ++i)
            if (lines_[i].find(marker) != std::string::npos)
                return i;
        return lines_.size();
    }

  private:
    std::vector<std::string> lines_;
};

std::size_t positionOf(std::string_view line, std::string_view marker) {
    const std::size_t at = line.find(marker);
    return at == std::string_view::npos ? 0 : at;
}

void readTable(const Lines& lines, PatchRecord& rec, LoadReport& report) {
    const std::size_t table = lines.find("|-------", 0);
    for (int r = 1; r <= RowCount; ++r) {
        const std::string row = TrimText(lines[table + 2 * static_cast<std::size_t>(r) - 1]);
        // Row 2 comes first, so the modulation type is settled before the
        // values whose ranges depend on it are read.
        for (int c = 1; c <= ColumnCount; ++c) {
            const Parameter* p = parameterAt(c, r);
            if (!p || !exists(*p, rec))
                continue;
            const std::string cell =
                TrimText(part(row, 8 * static_cast<std::size_t>(c) - 7, CellWidth));
            if (!readCell(*p, cell, rec)) {
                setFieldValue(rec, p->field, p->onFailure);
                ++report.failures;
                report.failed.push_back({p->field, cell});
            }
        }
    }
}

} // namespace

namespace {

LoadReport parsePatchLines(std::vector<std::string> fileLines, PatchRecord& out) {
    LoadReport report;
    const Lines lines(std::move(fileLines));
    clearValuesAndTexts(out);
    readTable(lines, out, report);

    const std::size_t nameLine = lines.find("Patch Name:", 0);
    const std::string_view name = lines[nameLine];
    out.Name.assign(TrimText(part(name, positionOf(name, "Patch Name:") + 12, NameLimit)));

    const std::size_t notesLine = lines.find("Patch Notes:", nameLine);
    const std::string_view first = lines[notesLine];
    std::vector<std::string> notes(NoteLineCount);
    notes[0] = cutTo(TrimText(part(first, positionOf(first, "Patch Notes:") + 12, FirstNoteLimit)),
                     LineLimit);

    const std::size_t authorLine = lines.find("patch by", notesLine);
    std::size_t k = notes[0].empty() ? 0 : 1;
    for (std::size_t i = notesLine + 1; i < authorLine && k < notes.size(); ++i, ++k)
        notes[k] = cutTo(TrimText(lines[i]), LineLimit);
    notes = wrapNotes(std::move(notes));
    for (std::size_t i = 0; i < notes.size(); ++i)
        out.Notes[i].assign(cutTo(notes[i], LineLimit));

    const std::string_view author = lines[authorLine];
    out.Author.assign(TrimText(part(author, positionOf(author, "patch by") + 10, NameLimit)));

    // The e-mail follows its own label, wherever that stands in the line.
    const std::string_view mail = lines[authorLine + 1];
    const std::string upperMail = asciiUpper(mail);
    std::string email;
    if (const auto at = upperMail.find("E-MAIL"); at != std::string::npos)
        email = TrimText(part(mail, at + 8, NameLimit));
    else if (const auto at2 = upperMail.find("EMAIL"); at2 != std::string::npos)
        email = TrimText(part(mail, at2 + 7, NameLimit));
    out.Email.assign(email);
    return report;
}

} // namespace

std::vector<std::string> patchTextLines(std::string_view bytes) {
    return splitLines(bytes);
}

LoadReport parsePatchText(std::string_view bytes, PatchRecord& out) {
    return parsePatchLines(splitLines(bytes), out);
}

LoadReport readPatchBytes(std::string_view bytes, PatchRecord& out) {
    std::string content(bytes);
    const unsigned repairs = reference::repairLineEnds(content);
    LoadReport report = reference::parsePatchText(content, out);
    report.repairs = repairs;
    return report;
}

} // namespace tonevault::reference
