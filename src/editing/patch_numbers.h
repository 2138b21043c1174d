#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonevault {

// The slot a typed patch number names: the number as the device shows it
// ("01".."94"), optionally after one "U" or "u" as on the patch-number
// display; a single character gets a leading "0". Nothing is trimmed, and
// anything else ("5", "00", "95", "UU01", " 01", "") names no slot.
std::optional<int> parsePatchNumber(std::string_view typed);

// What the Copy dialog offers when it opens: the current patch onto the next
// one; at the last slot there is no next one and "To" stays empty.
struct CopyNumbers {
    std::string from;
    std::string to;
};
CopyNumbers copyDialogNumbers(int currentPatch);

} // namespace tonevault
