#pragma once

#include "display_tables.h"
#include "patch_record.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tonevault {

// How a value is shown on the panel and written into a patch text file.
enum class Form : std::uint8_t {
    OnOff,      // "On" for any non-zero value, "OFF" for 0
    Words,      // one of two words (see TwoWords)
    TableRow,   // the row of a display table
    Number,     // decimal
    Level,      // decimal, with -65 standing for minus infinity ("-oo")
    Hundredths, // 150 is "1.50"
};

// How Value Up/Down move a value.
enum class Step : std::uint8_t {
    Plain,       // +1 / -1 within the range
    OnOff,       // up switches on (0 becomes 1), down switches off
    Attenuation, // 1s to 30, 3s to 90, then 100
    DelayTime,   // 1s below 150, 10s from there
    PedalTarget, // plain, and lowering it limits the pedal maximum
};

// How the patch text reader accepts a cell.
enum class ReadRule : std::uint8_t {
    OnWord,          // "ON" in any case switches on; never fails
    Words,           // the on-word in any case gives 1, anything else 0; never fails
    TextLookup,      // a table row equal in upper case
    NumberLookup,    // a table row of the same numeric value
    Integer,         // an integer within the range
    Level,           // exactly "-oo", else an integer above minus infinity
    Hundredths,      // the first "." removed, then an integer
    OrdinalOrText,   // an integer m gives row m - 1, else a text look-up
    AttenuationStep, // an integer the attenuation steps can reach
};

struct Range {
    std::int32_t min;
    std::int32_t max;
    constexpr bool contains(std::int64_t v) const { return v >= min && v <= max; }
};

// The modulation values' ranges depend on the modulation type (rows of
// ModTypeNames); a type without a range leaves the value alone.
using ModRanges = std::array<std::optional<Range>, 7>;

struct TwoWords {
    std::string_view off;
    std::string_view on;     // on the panel
    std::string_view fileOn; // in a patch text file
};

inline constexpr TwoWords DistTypeWords{"Odr", "GrU", "Gru"};
inline constexpr TwoWords SilThresholdWords{"LO", "HI", "HI"};

inline constexpr ModRanges ModValue1Ranges{
    Range{0, 100}, Range{0, 100},  Range{0, 100}, Range{0, 100},
    Range{0, 100}, Range{-24, 24}, Range{1, 16},
};
inline constexpr ModRanges ModValue2Ranges{
    Range{0, 100}, Range{1, 16},   Range{0, 100}, Range{0, 100},
    Range{0, 100}, Range{-99, 99}, Range{0, 100},
};
inline constexpr ModRanges ModValue3Ranges{
    Range{0, 100}, Range{-99, 99}, Range{0, 99}, std::nullopt,
    std::nullopt,  std::nullopt,   std::nullopt,
};

// One of the 44 values of a patch: where it sits on the panel and in the
// text file's table, how it is shown, stepped, read back and cleared.
struct Parameter {
    Field field;
    std::uint8_t column; // 1..9, the effect block
    std::uint8_t row;    // 1..6
    const char* box;     // the panel's value box
    const char* hint;
    Form form;
    Table table = Table::None;
    const TwoWords* words = nullptr;
    std::uint8_t width; // characters in the text file's cell
    std::int32_t min;   // the editor's range (Insert and Delete set these)
    std::int32_t max;
    const ModRanges* modRanges = nullptr; // replaces min/max when set
    Step step = Step::Plain;
    ReadRule read;
    std::int32_t cleared;   // value of a cleared patch
    std::int32_t onFailure; // what the reader stores for a rejected cell
    // Non-zero: the value exists only while ModType is below this.
    std::uint8_t onlyBelowModType = 0;
};

inline constexpr int ColumnCount = 9;
inline constexpr int RowCount = 6;

inline constexpr std::array<std::string_view, ColumnCount> ColumnLabels = {
    "Comp.", "Dist", "Silen.", "EQ", "Speak.", "Wah", "M/P", "Delay", "Rev.",
};

// clang-format off
inline constexpr std::array<Parameter, FieldCount> Parameters{{
    {.field = Field::CompOn, .column = 1, .row = 1, .box = "Edit2", .hint = "On/Off",
     .form = Form::OnOff, .width = 3, .min = 0, .max = 1, .step = Step::OnOff,
     .read = ReadRule::OnWord, .cleared = 0, .onFailure = 0},
    {.field = Field::CompThreshold, .column = 1, .row = 2, .box = "Edit3", .hint = "Threshold",
     .form = Form::TableRow, .table = Table::Threshold, .width = 2, .min = 0, .max = 14,
     .read = ReadRule::TextLookup, .cleared = 0, .onFailure = 0},
    {.field = Field::CcTarget, .column = 1, .row = 4, .box = "Edit5", .hint = "Type",
     .form = Form::TableRow, .table = Table::CcTarget, .width = 3, .min = 0, .max = 8,
     .step = Step::PedalTarget, .read = ReadRule::TextLookup, .cleared = 0, .onFailure = 0},
    {.field = Field::CcMax, .column = 1, .row = 5, .box = "Edit6", .hint = "Max Value",
     .form = Form::Number, .width = 3, .min = -99, .max = 127,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},
    {.field = Field::CcMin, .column = 1, .row = 6, .box = "Edit7", .hint = "Min Value",
     .form = Form::Number, .width = 3, .min = -99, .max = 127,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},

    {.field = Field::DistOn, .column = 2, .row = 1, .box = "Edit8", .hint = "On/Off",
     .form = Form::OnOff, .width = 3, .min = 0, .max = 1, .step = Step::OnOff,
     .read = ReadRule::OnWord, .cleared = 0, .onFailure = 0},
    {.field = Field::DistType, .column = 2, .row = 2, .box = "Edit9", .hint = "Type",
     .form = Form::Words, .words = &DistTypeWords, .width = 3, .min = 0, .max = 1,
     .step = Step::OnOff, .read = ReadRule::Words, .cleared = 0, .onFailure = 0},
    {.field = Field::DistGain, .column = 2, .row = 3, .box = "Edit10", .hint = "Gain",
     .form = Form::TableRow, .table = Table::Gain, .width = 4, .min = 0, .max = 52,
     .read = ReadRule::NumberLookup, .cleared = 0, .onFailure = 0},
    {.field = Field::DistOnLevel, .column = 2, .row = 4, .box = "Edit11", .hint = "On Level",
     .form = Form::Level, .width = 3, .min = -65, .max = 12,
     .read = ReadRule::Level, .cleared = 0, .onFailure = 0},
    {.field = Field::DistOffLevel, .column = 2, .row = 5, .box = "Edit12", .hint = "Off Level",
     .form = Form::Level, .width = 3, .min = -65, .max = 12,
     .read = ReadRule::Level, .cleared = 0, .onFailure = 0},

    {.field = Field::SilOn, .column = 3, .row = 1, .box = "Edit14", .hint = "On/Off",
     .form = Form::OnOff, .width = 3, .min = 0, .max = 1, .step = Step::OnOff,
     .read = ReadRule::OnWord, .cleared = 0, .onFailure = 0},
    {.field = Field::SilThreshold, .column = 3, .row = 2, .box = "Edit15", .hint = "Threshold",
     .form = Form::Words, .words = &SilThresholdWords, .width = 2, .min = 0, .max = 1,
     .step = Step::OnOff, .read = ReadRule::Words, .cleared = 0, .onFailure = 0},
    {.field = Field::SilAttenuation, .column = 3, .row = 3, .box = "Edit16", .hint = "Attenuation",
     .form = Form::Number, .width = 3, .min = 0, .max = 100, .step = Step::Attenuation,
     .read = ReadRule::AttenuationStep, .cleared = 0, .onFailure = 0},
    {.field = Field::SilAttack, .column = 3, .row = 4, .box = "Edit17", .hint = "Attack Time",
     .form = Form::Hundredths, .width = 4, .min = 0, .max = 200,
     .read = ReadRule::Hundredths, .cleared = 0, .onFailure = 0},
    {.field = Field::Volume, .column = 3, .row = 6, .box = "Edit19", .hint = "Level (CC1)",
     .form = Form::Number, .width = 3, .min = 0, .max = 100,
     .read = ReadRule::Integer, .cleared = 100, .onFailure = 100},

    {.field = Field::EqFreq1, .column = 4, .row = 1, .box = "Edit20", .hint = "Freq 1 (Q=0.5) kHz",
     .form = Form::TableRow, .table = Table::EqFreq, .width = 4, .min = 0, .max = 28,
     .read = ReadRule::NumberLookup, .cleared = 0, .onFailure = 0},
    {.field = Field::EqGain1, .column = 4, .row = 2, .box = "Edit21", .hint = "Gain 1",
     .form = Form::Number, .width = 3, .min = -15, .max = 15,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},
    {.field = Field::EqFreq2, .column = 4, .row = 3, .box = "Edit22", .hint = "Freq 2 (Q=1.0) kHz",
     .form = Form::TableRow, .table = Table::EqFreq, .width = 4, .min = 0, .max = 28,
     .read = ReadRule::NumberLookup, .cleared = 0, .onFailure = 0},
    {.field = Field::EqGain2, .column = 4, .row = 4, .box = "Edit23", .hint = "Gain 2",
     .form = Form::Number, .width = 3, .min = -15, .max = 15,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},
    // The third band cannot go below 0.13 kHz on the device, but the reader
    // accepts every row and falls back to row 0.
    {.field = Field::EqFreq3, .column = 4, .row = 5, .box = "Edit24", .hint = "Freq 3 (Q=2.0) kHz",
     .form = Form::TableRow, .table = Table::EqFreq, .width = 4, .min = 7, .max = 28,
     .read = ReadRule::NumberLookup, .cleared = 7, .onFailure = 0},
    {.field = Field::EqGain3, .column = 4, .row = 6, .box = "Edit25", .hint = "Gain 3",
     .form = Form::Number, .width = 3, .min = -15, .max = 15,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},

    {.field = Field::SpkOn, .column = 5, .row = 1, .box = "Edit26", .hint = "On/Off",
     .form = Form::OnOff, .width = 3, .min = 0, .max = 1, .step = Step::OnOff,
     .read = ReadRule::OnWord, .cleared = 0, .onFailure = 0},
    {.field = Field::SpkType, .column = 5, .row = 2, .box = "Edit27", .hint = "Type",
     .form = Form::Number, .width = 2, .min = 1, .max = 10,
     .read = ReadRule::Integer, .cleared = 1, .onFailure = 1},

    {.field = Field::WahOn, .column = 6, .row = 1, .box = "Edit32", .hint = "On/Off",
     .form = Form::OnOff, .width = 3, .min = 0, .max = 1, .step = Step::OnOff,
     .read = ReadRule::OnWord, .cleared = 0, .onFailure = 0},
    {.field = Field::WahType, .column = 6, .row = 2, .box = "Edit33", .hint = "Type",
     .form = Form::Number, .width = 1, .min = 1, .max = 7,
     .read = ReadRule::Integer, .cleared = 1, .onFailure = 1},
    {.field = Field::WahPosition, .column = 6, .row = 3, .box = "Edit34", .hint = "Position (CC2)",
     .form = Form::Number, .width = 3, .min = 0, .max = 127,
     .read = ReadRule::Integer, .cleared = 127, .onFailure = 127},

    {.field = Field::ModOn, .column = 7, .row = 1, .box = "Edit38", .hint = "On/Off",
     .form = Form::OnOff, .width = 3, .min = 0, .max = 1, .step = Step::OnOff,
     .read = ReadRule::OnWord, .cleared = 0, .onFailure = 0},
    {.field = Field::ModType, .column = 7, .row = 2, .box = "Edit39", .hint = "Type",
     .form = Form::TableRow, .table = Table::ModType, .width = 3, .min = 0, .max = 6,
     .read = ReadRule::TextLookup, .cleared = 0, .onFailure = 0},
    {.field = Field::ModLevel, .column = 7, .row = 3, .box = "Edit40", .hint = "Level (CC3)",
     .form = Form::Number, .width = 3, .min = 0, .max = 100,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},
    {.field = Field::ModValue1, .column = 7, .row = 4, .box = "Edit41", .hint = "Value 1 (CC4)",
     .form = Form::Number, .width = 3, .min = -24, .max = 100, .modRanges = &ModValue1Ranges,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},
    {.field = Field::ModValue2, .column = 7, .row = 5, .box = "Edit42", .hint = "Value 2 (CC5)",
     .form = Form::Number, .width = 3, .min = -99, .max = 100, .modRanges = &ModValue2Ranges,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},
    {.field = Field::ModValue3, .column = 7, .row = 6, .box = "Edit43", .hint = "Value 3 (CC6)",
     .form = Form::Number, .width = 3, .min = -99, .max = 100, .modRanges = &ModValue3Ranges,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0, .onlyBelowModType = 3},

    {.field = Field::DlyOn, .column = 8, .row = 1, .box = "Edit44", .hint = "On/Off",
     .form = Form::OnOff, .width = 3, .min = 0, .max = 1, .step = Step::OnOff,
     .read = ReadRule::OnWord, .cleared = 0, .onFailure = 0},
    {.field = Field::DlyType, .column = 8, .row = 2, .box = "Edit45", .hint = "Type",
     .form = Form::Number, .width = 1, .min = 1, .max = 7,
     .read = ReadRule::Integer, .cleared = 1, .onFailure = 1},
    {.field = Field::DlyLevel, .column = 8, .row = 3, .box = "Edit46", .hint = "Level (CC7)",
     .form = Form::Number, .width = 3, .min = 0, .max = 100,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},
    {.field = Field::DlyTime1, .column = 8, .row = 4, .box = "Edit47", .hint = "Delay 1",
     .form = Form::Number, .width = 3, .min = 0, .max = 800, .step = Step::DelayTime,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},
    {.field = Field::DlyTime2, .column = 8, .row = 5, .box = "Edit48", .hint = "Delay 2",
     .form = Form::Number, .width = 3, .min = 0, .max = 800, .step = Step::DelayTime,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},
    {.field = Field::DlyFeedback, .column = 8, .row = 6, .box = "Edit49", .hint = "Feedback",
     .form = Form::Number, .width = 2, .min = 0, .max = 99,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},

    {.field = Field::RevOn, .column = 9, .row = 1, .box = "Edit50", .hint = "On/Off",
     .form = Form::OnOff, .width = 3, .min = 0, .max = 1, .step = Step::OnOff,
     .read = ReadRule::OnWord, .cleared = 0, .onFailure = 0},
    {.field = Field::RevType, .column = 9, .row = 2, .box = "Edit51", .hint = "Type",
     .form = Form::TableRow, .table = Table::RevType, .width = 3, .min = 0, .max = 9,
     .read = ReadRule::OrdinalOrText, .cleared = 0, .onFailure = 0},
    {.field = Field::RevLevel, .column = 9, .row = 3, .box = "Edit52", .hint = "Level (CC8)",
     .form = Form::Number, .width = 3, .min = 0, .max = 100,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},
    {.field = Field::RevEqFreq, .column = 9, .row = 4, .box = "Edit53", .hint = "EQ Freq (kHz)",
     .form = Form::TableRow, .table = Table::EqFreq, .width = 4, .min = 0, .max = 28,
     .read = ReadRule::NumberLookup, .cleared = 0, .onFailure = 0},
    {.field = Field::RevEqGain, .column = 9, .row = 5, .box = "Edit54", .hint = "EQ Gain",
     .form = Form::Number, .width = 3, .min = -15, .max = 15,
     .read = ReadRule::Integer, .cleared = 0, .onFailure = 0},
    {.field = Field::RevDecay, .column = 9, .row = 6, .box = "Edit55", .hint = "Decay Time",
     .form = Form::Number, .width = 2, .min = 1, .max = 10,
     .read = ReadRule::Integer, .cleared = 1, .onFailure = 1},
}};
// clang-format on

// The parameter of panel cell (column, row), or nullptr for a hole or a pair
// outside the grid. Cell (7,6) is returned whatever the modulation type; ask
// `exists` for that.
const Parameter* parameterAt(int column, int row);
// The parameters of the panel's cells row by row, each row left to right: the
// order of the patch text file's table.
std::span<const Parameter* const> parametersByRow();

const Parameter& parameterOf(Field f);

// Whether the value takes part in the patch: false only for the third
// modulation value while the type has no use for it. Inline, as rangeFor: the
// patch text reader asks for every cell of every file.
inline bool exists(const Parameter& p, const PatchRecord& rec) {
    return p.onlyBelowModType == 0 || rec.ModType < p.onlyBelowModType;
}

// The range the editor keeps the value in, or nothing when the modulation
// type gives this value no range.
inline std::optional<Range> rangeFor(const Parameter& p, const PatchRecord& rec) {
    if (!p.modRanges)
        return Range{p.min, p.max};
    if (rec.ModType >= p.modRanges->size())
        return std::nullopt;
    return (*p.modRanges)[rec.ModType];
}

// The text the panel shows. A stored index outside its table is shown as its
// plain number.
std::string panelText(const Parameter& p, const PatchRecord& rec);

// Whether `text` is one the value's read rule takes for what it says, rather
// than one the rule replaces by a fallback without a word (a switch reads
// "yes" as off, a number cell reads "abc" as 0, the attack cell reads "1.5"
// as 0.15). Blanks around the text are the caller's to trim.
bool meantForRule(const Parameter& p, std::string_view text);

// The text a patch text file carries in the value's cell, before alignment;
// empty for a value that does not exist for the record's modulation type.
std::string fileText(const Parameter& p, const PatchRecord& rec);

} // namespace tonevault
