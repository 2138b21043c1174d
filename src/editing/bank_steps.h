#pragma once

#include <string>

namespace tonevault {

// The names of the undo steps, as the Bank window's menu shows them after
// "Undo " and "Redo ". Slots appear as the device's patch numbers.

std::string slotLabel(int slot);                    // "U03"
std::string moveLabel(int first, int last, int to); // "Move U03 to U07", "Move U03-U05 to U07"
std::string swapLabel(int a, int b);                // "Swap U03 with U07"
std::string copyLabel(int from, int to);            // "Copy U03 to U07"
std::string copyLabel(int first, int last, int to); // "Copy U01-U03 to U11"
std::string clearLabel(int slot);                   // "Clear U03"
std::string clearLabel(int first, int last);        // "Clear U03-U05" (one slot: as above)
std::string storeLabel(int slot);                   // "Store U03"
std::string openLabel(const std::string& fileName); // "Open live.ktb"
// Files dropped into slots first..last: "Drop lead.kt9 into U11",
// "Drop 3 files into U11-U13".
std::string dropLabel(const std::string& firstFileName, int count, int first, int last);

inline const char* const ClearBankLabel = "Clear Bank";
inline const char* const CopyToRemainingLabel = "Copy to remaining patches";

} // namespace tonevault
