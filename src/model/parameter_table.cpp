/*
 * Builds compile-time indexes over the Parameters table, and turns stored record values into the
 * text shown on the panel and written to patch text files. CellIndex maps a panel cell to a table
 * entry. ByRow walks those cells row by row, giving the file's order. FieldIndex maps a Field back
 * to its entry. Text comes from fieldValue read through each entry's Form, and meantForRule checks
 * an incoming cell against the entry's ReadRule.
 */
#include "parameter_table.h"

#include "plain_text.h"

#include <cstdio>

namespace tonevault {

namespace {

// Cell (column, row) to its index in Parameters, -1 for holes.
constexpr auto CellIndex = [] {
    // Sized one past each count so 1-based columns and rows index directly, leaving row 0 and
    // column 0 at -1. The 44 entries fill 44 of the 54 cells, so ten cells stay holes.
    std::array<std::array<int, RowCount + 1>, ColumnCount + 1> grid{};
    for (auto& col : grid)
        col.fill(-1);
    for (std::size_t i = 0; i < Parameters.size(); ++i)
        grid[Parameters[i].column][Parameters[i].row] = static_cast<int>(i);
    return grid;
}();

struct CellOrder {
    std::array<const Parameter*, Parameters.size()> parameters{};
    std::size_t count = 0;
};
// Rows outer, columns inner, so the order is (1,1), (2,1) … (9,1), then row 2. count ends at 44,
// and the array's unused tail stays null.
constexpr CellOrder ByRow = [] {
    CellOrder order;
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColumnCount; ++c)
            if (const int i = CellIndex[c][r]; i >= 0)
                order.parameters[order.count++] = &Parameters[static_cast<std::size_t>(i)];
    return order;
}();

// Inverse of each entry's field member, so parameterOf is one array look-up instead of a search.
constexpr auto FieldIndex = [] {
    std::array<int, FieldCount> index{};
    for (std::size_t i = 0; i < Parameters.size(); ++i)
        index[static_cast<std::size_t>(Parameters[i].field)] = static_cast<int>(i);
    return index;
}();

std::string decimal(std::int64_t v) {
    return std::to_string(v);
}

// 0 is "0.00", 5 is "0.05", 150 is "1.50".
std::string hundredths(std::int64_t v) {
    std::string digits = std::to_string(v);
    // Left-pads to three digits so there is always one digit before the point: 5 becomes "005",
    // then "0" + "." + "05".
    if (digits.size() < 3)
        digits = std::string(3 - digits.size(), '0') + digits;
    return digits.substr(0, 1) + "." + digits.substr(1);
}

enum class Target { Panel, File };

// Only the Words form looks at the target, because its on-word can differ: DistType shows "GrU" on
// the panel but writes "Gru" to a file.
std::string format(const Parameter& p, const PatchRecord& rec, Target target) {
    const std::int32_t v = fieldValue(rec, p.field);
    switch (p.form) {
    case Form::OnOff:
        return v != 0 ? "On" : "OFF";
    case Form::Words:
        if (v == 0)
            return std::string(p.words->off);
        return std::string(target == Target::Panel ? p.words->on : p.words->fileOn);
    case Form::TableRow:
        // An index outside the table falls back to the plain number.
        if (auto text = tableText(p.table, v))
            return std::string(*text);
        return decimal(v);
    case Form::Number:
        return decimal(v);
    case Form::Level:
        // -65 is the bottom of DistOnLevel and DistOffLevel's range.
        return v == -65 ? "-oo" : decimal(v);
    case Form::Hundredths:
        return hundredths(v);
    }
    // Reached only for a Form value outside the enumerators.
    return decimal(v);
}

} // namespace

const Parameter* parameterAt(int column, int row) {
    // Checked first because CellIndex only has indexes 0..ColumnCount and 0..RowCount.
    if (column < 1 || column > ColumnCount || row < 1 || row > RowCount)
        return nullptr;
    const int i = CellIndex[column][row];
    return i < 0 ? nullptr : &Parameters[static_cast<std::size_t>(i)];
}

std::span<const Parameter* const> parametersByRow() {
    return {ByRow.parameters.data(), ByRow.count};
}

const Parameter& parameterOf(Field f) {
    return Parameters[static_cast<std::size_t>(FieldIndex[static_cast<std::size_t>(f)])];
}

std::string panelText(const Parameter& p, const PatchRecord& rec) {
    return format(p, rec, Target::Panel);
}

std::string fileText(const Parameter& p, const PatchRecord& rec) {
    // ModValue3 is the only entry with onlyBelowModType set, so it is the one cell left empty,
    // once ModType is 3 or more.
    if (!exists(p, rec))
        return {};
    return format(p, rec, Target::File);
}

bool meantForRule(const Parameter& p, std::string_view t) {
    switch (p.read) {
    case ReadRule::OnWord:
        return sameIgnoringCase(t, "On") || sameIgnoringCase(t, "OFF");
    case ReadRule::Words:
        return sameIgnoringCase(t, p.words->off) || sameIgnoringCase(t, p.words->on) ||
               sameIgnoringCase(t, p.words->fileOn);
    case ReadRule::TextLookup:
    case ReadRule::OrdinalOrText:
        return true; // no row, no value
    case ReadRule::NumberLookup:
        return isNumberText(t);
    case ReadRule::Integer:
    case ReadRule::AttenuationStep:
        return parseInteger(t).valid;
    case ReadRule::Level:
        return t == "-oo" || parseInteger(t).valid;
    // If a point is present, exactly two digits must follow it: "1.50" becomes "150" and passes,
    // while "1.5" fails. Text without a point, such as "150", is checked as an integer.
    case ReadRule::Hundredths: {
        const std::size_t dot = t.find('.');
        std::string digits(t);
        if (dot != std::string_view::npos) {
            if (t.size() - dot - 1 != 2)
                return false;
            digits.erase(dot, 1);
        }
        return parseInteger(digits).valid;
    }
    }
    // Reached only for a ReadRule outside the enumerators.
    return false;
}

} // namespace tonevault
