/*
 * Converts typed patch numbers into slots by searching the display table of patch-number names.
 */
#include "patch_numbers.h"

#include "model/display_tables.h"

#include <algorithm>

namespace tonevault {

std::optional<int> parsePatchNumber(std::string_view typed) {
    if (!typed.empty() && (typed.front() == 'U' || typed.front() == 'u'))
        typed.remove_prefix(1);
    if (typed.size() > 2)
        return std::nullopt;
    // A single character gets a leading zero, so "U7" is looked up as "07".
    const std::string number =
        typed.size() == 1 ? std::string{'0', typed.front()} : std::string(typed);
    const auto it = std::find(PatchNumberNames.begin(), PatchNumberNames.end(), number);
    if (it == PatchNumberNames.end())
        return std::nullopt;
    // The slot is the name's position in the table plus one: the first name is slot 1.
    return static_cast<int>(it - PatchNumberNames.begin()) + 1;
}

CopyNumbers copyDialogNumbers(int currentPatch) {
    // "To" is the name of the slot one past the current one.
    return {std::string(patchNumberName(currentPatch)),
            std::string(patchNumberName(currentPatch + 1))};
}

} // namespace tonevault
