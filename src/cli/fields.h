#pragma once

#include "model/parameter_table.h"
#include "model/patch_record.h"

#include <optional>
#include <string>
#include <string_view>

namespace tonevault::cli {

// A part of a patch that get, set and find name: one of the 44 values, or a
// text. Names are spelled as the JSON output spells its keys ("DlyTime1",
// "Name", "Notes"), with "Notes[N]" for note line N (0..19) as diff prints
// it; letter case is ignored.
struct FieldRef {
    enum class Kind { Value, Name, Author, Email, Notes, NoteLine };
    Kind kind = Kind::Value;
    const Parameter* param = nullptr; // for Value
    int note = 0;                     // for NoteLine

    bool isText() const { return kind != Kind::Value; }
    // The name as the JSON output spells it.
    std::string name() const;
};

std::optional<FieldRef> findField(std::string_view name);

// The field by name, or a UsageError that lists where the names come from.
FieldRef fieldArg(std::string_view name);

// What the panel shows for a value (empty for the third modulation value
// while the type has no use for it), or a text in UTF-8 with its control
// characters and backslashes as escapes (escapedText). Notes are its lines
// up to the last one in use, joined by line feeds.
std::string displayText(const FieldRef& f, const PatchRecord& rec);

// Sets a value from the text the panel shows ("On", "-oo", "1.50", "CHO",
// "350"), read by the patch text reader's rule for the value's cell, and
// refuses what that rule would only replace by a fallback ("yes" for a
// switch, "abc" for a number) as well as anything outside the range the
// editor keeps the value in (the modulation values by `rec`'s ModType).
// Returns the reason when refused; `rec` is then unchanged.
std::optional<std::string> setValueText(const Parameter& p, std::string_view text,
                                        PatchRecord& rec);

// The same for a stored number: it must be one the panel can show and the
// reader read back, inside the editor's range.
std::optional<std::string> setValueRaw(const Parameter& p, std::string_view text, PatchRecord& rec);

// Sets a text from UTF-8: encoded in Windows-1252, its escapes read back
// (unescapedText) and cut to the field's length. A character the code page
// cannot hold, a control character given as it is, or a backslash that
// starts no escape is refused. For Notes, line feeds separate the lines (at
// most 20); the lines not given are emptied. Returns the reason when
// refused; `rec` is then unchanged.
std::optional<std::string> setText(const FieldRef& f, std::string_view utf8, PatchRecord& rec);

// What a value takes, for messages: "0..800", "On, OFF", "-oo, -64..12".
std::string allowedValues(const Parameter& p, const PatchRecord& rec);

} // namespace tonevault::cli
