#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tonevault {

// The device shows stored indices as these short texts; letter case imitates
// its seven-segment display and is part of the text.

inline constexpr int SlotCount = 40;

// Row s - 1 belongs to slot s: the bank's 10 groups of 4 ("01".."04", "11"..).
inline constexpr std::array<std::string_view, SlotCount> PatchNumberNames = {
    "01", "02", "03", "04", "11", "12", "13", "14", "21", "22", "23", "24", "31", "32",
    "33", "34", "41", "42", "43", "44", "51", "52", "53", "54", "61", "62", "63", "64",
    "71", "72", "73", "74", "81", "82", "83", "84", "91", "92", "93", "94",
};

// There is no "60": the device jumps from 54 to 66.
inline constexpr std::array<std::string_view, 15> ThresholdNames = {
    "LO", "01", "06", "12", "18", "24", "30", "36", "42", "48", "54", "66", "72", "78", "HI",
};

inline constexpr std::array<std::string_view, 9> CcTargetNames = {
    "OFF", "CC1", "CC2", "CC3", "CC4", "CC5", "CC6", "CC7", "CC8",
};

// 0.6 + 0.2 * row, two integer digits and one decimal.
inline constexpr std::array<std::string_view, 53> GainNames = {
    "00.6", "00.8", "01.0", "01.2", "01.4", "01.6", "01.8", "02.0", "02.2", "02.4", "02.6",
    "02.8", "03.0", "03.2", "03.4", "03.6", "03.8", "04.0", "04.2", "04.4", "04.6", "04.8",
    "05.0", "05.2", "05.4", "05.6", "05.8", "06.0", "06.2", "06.4", "06.6", "06.8", "07.0",
    "07.2", "07.4", "07.6", "07.8", "08.0", "08.2", "08.4", "08.6", "08.8", "09.0", "09.2",
    "09.4", "09.6", "09.8", "10.0", "10.2", "10.4", "10.6", "10.8", "11.0",
};

inline constexpr std::array<std::string_view, 29> EqFreqNames = {
    "0.02", "0.03", "0.04", "0.05", "0.06", "0.08", "0.10", "0.13", "0.16", "0.20",
    "0.25", "0.32", "0.40", "0.50", "0.63", "0.80", "1.00", "1.25", "1.60", "2.00",
    "2.50", "3.15", "4.00", "5.00", "6.30", "8.00", "10.0", "12.5", "16.0",
};

inline constexpr std::array<std::uint16_t, 29> EqFreqHz = {
    20,  30,   40,   50,   60,   80,   100,  130,  160,  200,  250,  320,   400,   500,   630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000,
};

inline constexpr std::array<std::string_view, 7> ModTypeNames = {
    "CHO", "FLA", "PHA", "trE", "PAN", "PCH", "bnd",
};

inline constexpr std::array<std::string_view, 10> RevTypeNames = {
    "CLU", "StU", "bAt", "PLA", "SOU", "GAr", "HAL", "CHU", "ArE", "SPr",
};

enum class Table : std::uint8_t { None, Threshold, CcTarget, Gain, EqFreq, ModType, RevType };

std::span<const std::string_view> tableRows(Table t);

// The row's text, or nothing when `row` lies outside the table (a bank file
// can hold any byte).
std::optional<std::string_view> tableText(Table t, std::int64_t row);

// "01".."94" for slots 1..40; empty for any other number.
std::string_view patchNumberName(int slot);

} // namespace tonevault
