/*
 * Resolves field names given on the command line, and reads, checks and writes patch values and
 * texts through them. findField matches a name, ignoring letter case, against the parameter table
 * first, then the text fields and Notes lines; fieldArg turns a miss into a UsageError. A value
 * given as panel text is read with the patch text reader's table rule on a scratch copy and must
 * land in the range rangeFor gives for that patch. A raw number must also survive being shown and
 * read back. Refusals are returned as messages, not thrown, and list the accepted values with
 * regular runs folded. Texts are converted to Windows-1252, checked for control characters,
 * unescaped and then stored.
 */
#include "fields.h"

#include "cli_args.h"
#include "files/patch_text_reader.h"
#include "files/text_ops.h"
#include "model/windows1252.h"
#include "text_escapes.h"

#include <algorithm>
#include <vector>

namespace tonevault::cli {

namespace {

constexpr std::string_view NotesName = "Notes";

// Only ASCII letters are folded, so "notes", "Notes" and "NOTES" all match.
bool sameName(std::string_view a, std::string_view b) {
    return asciiUpper(a) == asciiUpper(b);
}

// "Notes[N]" with N 0..19; nothing for any other text.
std::optional<int> noteLineOf(std::string_view name) {
    if (name.size() < NotesName.size() + 3 || !sameName(name.substr(0, 5), NotesName) ||
        name[5] != '[' || name.back() != ']')
        return std::nullopt;
    const std::string_view digits = name.substr(6, name.size() - 7);
    const IntegerText n = parseInteger(digits);
    if (!n.valid || digits.size() > 2 || digits.front() < '0' || digits.front() > '9' ||
        n.value >= NoteLineCount)
        return std::nullopt;
    return static_cast<int>(n.value);
}

// The stored value the panel text stands for, by the reader's rule and the
// editor's range; nothing when refused.
std::optional<std::int32_t> valueOfText(const Parameter& p, std::string_view text,
                                        const PatchRecord& rec) {
    // The text is refused when the parameter has no range for this patch, does not exist for it,
    // or meantForRule rejects the trimmed text.
    const std::string t = TrimText(text);
    const std::optional<Range> range = rangeFor(p, rec);
    if (!range || !exists(p, rec) || !meantForRule(p, t))
        return std::nullopt;
    PatchRecord scratch = rec;
    // readTableCell writes into the record, hence the scratch copy; the value it stores must still
    // lie within the range.
    if (!readTableCell(p, t, scratch))
        return std::nullopt;
    const std::int32_t v = fieldValue(scratch, p.field);
    if (!range->contains(v))
        return std::nullopt;
    return v;
}

std::optional<std::int32_t> valueOfNumber(const Parameter& p, std::string_view text,
                                          const PatchRecord& rec) {
    // A number is first checked against the range directly, then kept only if its panel text reads
    // back to the same number. So a stored value that the panel shows the same way as another one
    // is refused.
    const IntegerText n = parseInteger(TrimText(text));
    const std::optional<Range> range = rangeFor(p, rec);
    if (!n.valid || !range || !range->contains(n.value))
        return std::nullopt;
    // The number must survive the way a patch travels: shown on the panel,
    // written into a file and read back.
    PatchRecord scratch = rec;
    setFieldValue(scratch, p.field, static_cast<std::int32_t>(n.value));
    if (valueOfText(p, panelText(p, scratch), rec) != n.value)
        return std::nullopt;
    return static_cast<std::int32_t>(n.value);
}

std::string inQuotes(std::string_view text) {
    return '"' + std::string(text) + '"';
}

// The modulation values' ranges follow the type; a message says which.
std::string modulationNote(const Parameter& p, const PatchRecord& rec) {
    // The note is empty for a parameter whose range does not follow ModType; otherwise it names
    // the patch's current ModType as the panel shows it.
    if (!p.modRanges)
        return {};
    return "with ModType " + panelText(parameterOf(Field::ModType), rec);
}

std::string allowed(const Parameter& p, const PatchRecord& rec, bool raw);

std::string refusal(const Parameter& p, std::string_view text, const PatchRecord& rec, bool raw) {
    const std::string field = fieldInfo(p.field).name;
    // A parameter with no use in this patch gets "not used" instead of a list of allowed values.
    if (!exists(p, rec) || !rangeFor(p, rec))
        return field + ": not used " + modulationNote(p, rec);
    const std::string note = modulationNote(p, rec);
    return field + ": " + inQuotes(text) + " refused; " + (note.empty() ? "" : note + " ") +
           "it takes " + (raw ? "the stored numbers " : "") + allowed(p, rec, raw);
}

// `value` is the stored number, `text` is what the list prints for it, and `runs` says whether it
// may be folded into a run.
struct Shown {
    std::int32_t value;
    std::string text;
    bool runs; // may be folded into a run "a..b"
};

// From each runnable item the walk extends while the difference to the next runnable item stays
// the same. Three or more items become "a..b", with "in steps of N" when the step is not 1;
// anything else is listed singly, joined by ", ". For example, values 0,1,2,3,5 give "0..3, 5".
std::string joinRuns(const std::vector<Shown>& items) {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i;
        std::int32_t step = 0;
        if (items[i].runs && i + 1 < items.size() && items[i + 1].runs) {
            step = items[i + 1].value - items[i].value;
            j = i + 1;
            while (j + 1 < items.size() && items[j + 1].runs &&
                   items[j + 1].value - items[j].value == step)
                ++j;
        }
        // The last item goes to the next run instead when it starts one of
        // another step there ("0..32, 33..90 in steps of 3", not "0..33, 36..90").
        const auto stepAt = [&](std::size_t k) { return items[k + 1].value - items[k].value; };
        // Traced on 0..33 then 36,39,...: j first reaches 33, but 33→36→39 shares step 3, so j
        // drops to 32 and 33 opens the second run.
        if (j - i >= 3 && j + 2 < items.size() && items[j + 1].runs && items[j + 2].runs &&
            stepAt(j) == stepAt(j + 1))
            --j;
        // j - i >= 2 means at least three items, so two neighbouring values are listed one by one.
        if (j - i >= 2) {
            std::string part = items[i].text + ".." + items[j].text;
            if (step != 1)
                part += " in steps of " + std::to_string(step);
            parts.push_back(part);
            i = j + 1;
        } else {
            parts.push_back(items[i].text);
            ++i;
        }
    }
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : ", ") + part;
    return out;
}

std::string allowed(const Parameter& p, const PatchRecord& rec, bool raw) {
    const std::optional<Range> range = rangeFor(p, rec);
    if (!range)
        return "nothing";
    // A short table is listed whole: its texts do not run like numbers.
    const bool listed = p.form == Form::TableRow && range->max - range->min < 15 && !raw;
    std::vector<Shown> items;
    PatchRecord scratch = rec;
    for (std::int64_t v = range->min; v <= range->max; ++v) {
        setFieldValue(scratch, p.field, static_cast<std::int32_t>(v));
        const std::string text = panelText(p, scratch);
        // A value whose panel text does not read back to itself is left out, so the list only
        // offers what setValueText would accept.
        if (valueOfText(p, text, rec) != v)
            continue;
        const auto value = static_cast<std::int32_t>(v);
        if (raw)
            items.push_back({value, std::to_string(v), true});
        else
            items.push_back({value, text, !listed && isNumberText(text)});
    }
    return joinRuns(items);
}

} // namespace

std::string FieldRef::name() const {
    switch (kind) {
    case Kind::Value:
        return fieldInfo(param->field).name;
    case Kind::Name:
        return "Name";
    case Kind::Author:
        return "Author";
    case Kind::Email:
        return "Email";
    case Kind::Notes:
        return std::string(NotesName);
    case Kind::NoteLine:
        return "Notes[" + std::to_string(note) + "]";
    }
    return {};
}

// The first name in the Parameters order wins, then Name, Author, Email, Notes and Notes[N],
// letter case ignored throughout.
std::optional<FieldRef> findField(std::string_view name) {
    for (const Parameter& p : Parameters)
        if (sameName(name, fieldInfo(p.field).name))
            return FieldRef{FieldRef::Kind::Value, &p};
    if (sameName(name, "Name"))
        return FieldRef{FieldRef::Kind::Name};
    if (sameName(name, "Author"))
        return FieldRef{FieldRef::Kind::Author};
    if (sameName(name, "Email"))
        return FieldRef{FieldRef::Kind::Email};
    if (sameName(name, NotesName))
        return FieldRef{FieldRef::Kind::Notes};
    if (const auto line = noteLineOf(name))
        return FieldRef{FieldRef::Kind::NoteLine, nullptr, *line};
    return std::nullopt;
}

FieldRef fieldArg(std::string_view name) {
    if (auto f = findField(name))
        return *f;
    throw UsageError("unknown field '" + std::string(name) +
                     "': give a value's name as show --json spells it (DlyTime1, RevOn ...), "
                     "or Name, Author, Email, Notes, Notes[0]..Notes[19]");
}

std::string displayText(const FieldRef& f, const PatchRecord& rec) {
    switch (f.kind) {
    case FieldRef::Kind::Value:
        // A value that does not exist for this patch shows as an empty text.
        return exists(*f.param, rec) ? panelText(*f.param, rec) : std::string();
    case FieldRef::Kind::Name:
        return escapedText(rec.Name.text());
    case FieldRef::Kind::Author:
        return escapedText(rec.Author.text());
    case FieldRef::Kind::Email:
        return escapedText(rec.Email.text());
    case FieldRef::Kind::NoteLine:
        return escapedText(rec.Notes[static_cast<std::size_t>(f.note)].text());
    case FieldRef::Kind::Notes: {
        int last = 0;
        for (int i = 0; i < NoteLineCount; ++i)
            if (!rec.Notes[static_cast<std::size_t>(i)].empty())
                last = i;
        std::string out;
        for (int i = 0; i <= last; ++i) {
            if (i > 0)
                out += '\n';
            out += escapedText(rec.Notes[static_cast<std::size_t>(i)].text());
        }
        return out;
    }
    }
    return {};
}

// On refusal the record is left unchanged and the message is returned; nullopt means the value was
// stored.
std::optional<std::string> setValueText(const Parameter& p, std::string_view text,
                                        PatchRecord& rec) {
    const std::optional<std::int32_t> v = valueOfText(p, text, rec);
    if (!v)
        return refusal(p, text, rec, false);
    setFieldValue(rec, p.field, *v);
    return std::nullopt;
}

// Works like setValueText, but takes the stored number, so a refusal lists the stored numbers
// rather than the panel texts.
std::optional<std::string> setValueRaw(const Parameter& p, std::string_view text,
                                       PatchRecord& rec) {
    const std::optional<std::int32_t> v = valueOfNumber(p, text, rec);
    if (!v)
        return refusal(p, text, rec, true);
    setFieldValue(rec, p.field, *v);
    return std::nullopt;
}

std::string allowedValues(const Parameter& p, const PatchRecord& rec) {
    return allowed(p, rec, false);
}

std::optional<std::string> setText(const FieldRef& f, std::string_view utf8, PatchRecord& rec) {
    std::string bad;
    // On a character with no Windows-1252 form, the conversion fails and reports that character
    // through `bad`.
    const std::optional<std::string> bytes = cp1252FromUtf8Exact(utf8, &bad);
    const std::string field = f.name();
    if (!bytes)
        return field + ": " + inQuotes(utf8) + " refused; " + inQuotes(bad) +
               " is not a character of Windows-1252";
    const bool manyLines = f.kind == FieldRef::Kind::Notes;
    for (const char c : *bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Raw control bytes and DEL are refused; only Notes may hold line feeds, which separate
        // its lines.
        if ((b < 0x20 && !(manyLines && c == '\n')) || b == 0x7F)
            return field + ": " + inQuotes(utf8) + " refused; it holds a control character";
    }
    // Control characters come as the escapes get prints (\t, \x1b, \\ for a
    // backslash), so that what get printed can be given back. Notes' lines
    // are split first: an escaped \n is a byte within a line.
    std::vector<std::string_view> parts;
    std::string_view rest = *bytes;
    for (;;) {
        // Other fields are never split, so their single part is the whole text.
        const std::size_t lf = manyLines ? rest.find('\n') : std::string_view::npos;
        parts.push_back(rest.substr(0, lf));
        if (lf == std::string_view::npos)
            break;
        rest.remove_prefix(lf + 1);
    }
    // The line count is checked before unescaping; for example, 21 lines are refused.
    if (parts.size() > static_cast<std::size_t>(NoteLineCount))
        return field + ": " + std::to_string(parts.size()) + " lines refused; it takes at most 20";
    std::vector<std::string> texts;
    for (const std::string_view part : parts) {
        // Each line is unescaped after splitting, so an escaped \n stays a byte within its line
        // instead of starting a new one.
        std::optional<std::string> text = unescapedText(part, &bad);
        if (!text)
            return field + ": " + inQuotes(utf8) + " refused; " + inQuotes(bad) +
                   " is no escape (a backslash is written \\\\)";
        texts.push_back(std::move(*text));
    }
    switch (f.kind) {
    case FieldRef::Kind::Value:
        break;
    case FieldRef::Kind::Name:
        rec.Name.assign(texts[0]);
        break;
    case FieldRef::Kind::Author:
        rec.Author.assign(texts[0]);
        break;
    case FieldRef::Kind::Email:
        rec.Email.assign(texts[0]);
        break;
    case FieldRef::Kind::NoteLine:
        rec.Notes[static_cast<std::size_t>(f.note)].assign(texts[0]);
        break;
    case FieldRef::Kind::Notes:
        for (std::size_t i = 0; i < rec.Notes.size(); ++i) {
            if (i < texts.size())
                rec.Notes[i].assign(texts[i]);
            else
                rec.Notes[i].length = 0;
        }
        break;
    }
    return std::nullopt;
}

} // namespace tonevault::cli
