/*
 * Parses the conditions of find and tests patches against them. parseCondition splits the text at
 * the first character that cannot be part of a field name, takes the operator from what follows,
 * resolves the field with fieldArg and refuses combinations that no patch could meet. For text
 * fields it converts the wanted text to the patches' code page once. matches then compares a patch
 * by its stored number, by the condition's text read against that same patch, or by the stored
 * text bytes. Value texts are always read into a scratch copy, so the tested patch is never
 * changed.
 */
#include "conditions.h"

#include "cli_args.h"
#include "files/text_ops.h"
#include "model/bank.h"
#include "model/windows1252.h"

namespace tonevault::cli {

namespace {

// Letters, digits and brackets are enough for names such as "Notes[3]"; the operator begins at the
// first character of any other kind.
bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '[' ||
           c == ']';
}

std::optional<std::int32_t> valueOf(const Parameter& p, std::string_view text,
                                    const PatchRecord& rec) {
    // setValueText writes into the record it gets, hence the copy; its refusal message is dropped
    // and only success counts.
    PatchRecord scratch = rec;
    if (setValueText(p, text, scratch))
        return std::nullopt;
    return fieldValue(scratch, p.field);
}

// A value's text is read against the patch at hand, since the modulation
// values' ranges follow its type; it must at least fit one of the types.
bool readableForSomeType(const Parameter& p, std::string_view text) {
    // ClearPatch fills in every other field; only ModType is varied, once for each index of
    // ModTypeNames, and the first type that reads the text ends the search.
    PatchRecord rec{};
    ClearPatch(rec);
    for (std::size_t type = 0; type < ModTypeNames.size(); ++type) {
        rec.ModType = static_cast<std::uint8_t>(type);
        if (valueOf(p, text, rec))
            return true;
    }
    return false;
}

std::string_view textOf(const FieldRef& f, const PatchRecord& rec) {
    switch (f.kind) {
    case FieldRef::Kind::Name:
        return rec.Name.text();
    case FieldRef::Kind::Author:
        return rec.Author.text();
    case FieldRef::Kind::Email:
        return rec.Email.text();
    case FieldRef::Kind::NoteLine:
        // The index is in range, since noteLineOf only yields lines below NoteLineCount.
        return rec.Notes[static_cast<std::size_t>(f.note)].text();
    // Notes as a whole yields an empty text here: matches searches its lines one by one, and value
    // fields never reach this function.
    default:
        return {};
    }
}

// upperPart must already be upper-cased; parseCondition does this for ~.
bool contains(std::string_view text, std::string_view upperPart) {
    return findIgnoringCase(text, upperPart) != std::string_view::npos;
}

} // namespace

// For example, "DlyTime1>40" gives the name "DlyTime1", the operator Greater and the text "40".
Condition parseCondition(std::string_view text) {
    std::size_t nameEnd = 0;
    while (nameEnd < text.size() && isNameChar(text[nameEnd]))
        ++nameEnd;
    const std::string_view rest = text.substr(nameEnd);
    Condition c;
    std::size_t opSize = 1;
    if (rest.starts_with("!=")) {
        c.op = Condition::Op::NotEqual;
        opSize = 2;
    } else if (rest.starts_with("=")) {
        c.op = Condition::Op::Equal;
    } else if (rest.starts_with("<")) {
        c.op = Condition::Op::Less;
    } else if (rest.starts_with(">")) {
        c.op = Condition::Op::Greater;
    } else if (rest.starts_with("~")) {
        c.op = Condition::Op::Contains;
    } else {
        throw UsageError("bad condition '" + std::string(text) +
                         "': give FIELD=TEXT, FIELD!=TEXT, FIELD<N, FIELD>N or Name~TEXT");
    }
    // The field is resolved only after the operator, so a text with no operator is reported as a
    // bad condition rather than as an unknown field.
    c.field = fieldArg(text.substr(0, nameEnd));
    c.text = std::string(rest.substr(opSize));
    const std::string bad = "bad condition '" + std::string(text) + "': ";

    // < and > compare the stored number, not the panel text, so "40" is taken literally as a whole
    // number.
    if (c.op == Condition::Op::Less || c.op == Condition::Op::Greater) {
        const IntegerText n = parseInteger(c.text);
        if (c.field.isText())
            throw UsageError(bad + "< and > compare numbers, and " + c.field.name() + " is a text");
        if (!n.valid)
            throw UsageError(bad + "'" + c.text + "' is not a whole number");
        c.number = n.value;
    } else if (c.op == Condition::Op::Contains) {
        if (!c.field.isText())
            throw UsageError(bad + "~ looks into texts; use = for a value");
    } else if (c.field.kind == FieldRef::Kind::Notes) {
        throw UsageError(bad + "Notes has several lines: use Notes~TEXT or Notes[N]=TEXT");
    } else if (!c.field.isText() && !readableForSomeType(*c.field.param, c.text)) {
        PatchRecord cleared{};
        ClearPatch(cleared);
        throw UsageError(bad + "'" + c.text + "' is not a value " + c.field.name() + " takes (" +
                         allowedValues(*c.field.param, cleared) + ")");
    }
    if (c.field.isText()) {
        // Text fields are compared as stored bytes, so the UTF-8 text is converted here once; for
        // ~ it is also upper-cased, as contains expects.
        c.textBytes = cp1252FromUtf8(c.text);
        if (c.op == Condition::Op::Contains)
            c.textBytes = asciiUpper(c.textBytes);
    }
    return c;
}

bool matches(const Condition& c, const PatchRecord& rec) {
    if (!c.field.isText()) {
        const Parameter& p = *c.field.param;
        const std::int32_t stored = fieldValue(rec, p.field);
        switch (c.op) {
        case Condition::Op::Less:
            return stored < c.number;
        case Condition::Op::Greater:
            return stored > c.number;
        case Condition::Op::Equal:
        case Condition::Op::NotEqual: {
            // The text is read again for each patch, since its meaning can follow that patch's
            // ModType. A text the patch cannot take gives no value, counts as not equal, and so
            // matches !=.
            const std::optional<std::int32_t> wanted = valueOf(p, c.text, rec);
            // Any non-zero switch is on, as the panel shows it.
            const bool equal = wanted && (p.form == Form::OnOff ? (stored != 0) == (*wanted != 0)
                                                                : stored == *wanted);
            return c.op == Condition::Op::Equal ? equal : !equal;
        }
        // parseCondition refuses ~ on values, so a parsed condition never returns from here.
        case Condition::Op::Contains:
            return false;
        }
        return false;
    }
    if (c.op == Condition::Op::Contains) {
        if (c.field.kind != FieldRef::Kind::Notes)
            return contains(textOf(c.field, rec), c.textBytes);
        for (const auto& line : rec.Notes)
            if (contains(line.text(), c.textBytes))
                return true;
        return false;
    }
    // Whole-text = compares the bytes exactly, letter case included.
    const bool equal = textOf(c.field, rec) == c.textBytes;
    return c.op == Condition::Op::Equal ? equal : !equal;
}

} // namespace tonevault::cli
