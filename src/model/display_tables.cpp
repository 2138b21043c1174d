/*
 * Maps each display table to its device texts and looks up one row or slot, answering anything out
 * of range with nothing or an empty text.
 */
#include "display_tables.h"

namespace tonevault {

std::span<const std::string_view> tableRows(Table t) {
    switch (t) {
    case Table::Threshold:
        return ThresholdNames;
    case Table::CcTarget:
        return CcTargetNames;
    case Table::Gain:
        return GainNames;
    case Table::EqFreq:
        return EqFreqNames;
    case Table::ModType:
        return ModTypeNames;
    case Table::RevType:
        return RevTypeNames;
    // None has no rows, so the empty span makes tableText refuse every row.
    case Table::None:
        break;
    }
    return {};
}

std::optional<std::string_view> tableText(Table t, std::int64_t row) {
    const auto rows = tableRows(t);
    // Gain has 53 rows, so row 53 or -1 gives nothing.
    if (row < 0 || row >= static_cast<std::int64_t>(rows.size()))
        return std::nullopt;
    return rows[static_cast<std::size_t>(row)];
}

std::string_view patchNumberName(int slot) {
    if (slot < 1 || slot > SlotCount)
        return {};
    return PatchNumberNames[static_cast<std::size_t>(slot - 1)];
}

} // namespace tonevault
