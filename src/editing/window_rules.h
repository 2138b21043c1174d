#pragma once

#include "model/bank.h"

#include <string>

namespace tonevault {

// The rules of the main window's commands that are not edits themselves:
// what an edit shuts off, the name a save writes, the Info and EQ buttons.

// The commands that replace or write whole patches, or end the program.
// A dropped file counts as Open.
enum class FileCommand { Exit, Open, Save, Copy };

// None of them runs during an edit: it is stored or cancelled first, so that
// no half-made patch is saved, copied or lost.
bool fileCommandAllowed(const Session& s, FileCommand command);

// What Save appends to the chosen name: ".ktb" (a bank) or ".kt9" (a patch
// text) when the name holds no extension of its kind, else nothing. The
// tests are case-sensitive substring tests over the whole path: "MyBank.KTB"
// gets ".ktb" appended, a folder named "x.ktb" gets none.
std::string savedExtension(const std::string& chosen, bool bank);

// The Info and EQ buttons go by their flags, not by the windows' visibility
// (the windows' close boxes clear the flags).
enum class Companion { Info, Eq };

struct CompanionToggle {
    bool shown;        // the window's new state, already in its flag
    bool refreshPanel; // a window just shown takes the current patch
};

CompanionToggle toggleCompanion(Session& s, Companion which);

} // namespace tonevault
