#pragma once

#include "display_tables.h"
#include "patch_record.h"

#include <array>
#include <cstdint>

namespace tonevault {

// The cleared values with every text empty, the first note too. Only the
// parameter fields and the texts' length bytes are written.
void clearValuesAndTexts(PatchRecord& rec);

// Resets the 44 values, the three texts and the notes to a cleared patch.
// Only the parameter fields and the string fields' length bytes (and the
// first note's characters) are written: fill bytes and old characters behind
// a length stay, and a bank file written later still carries them.
void ClearPatch(PatchRecord& rec);

// The 40 slots, numbered 1..40, back to back as in the bank file.
class Bank {
  public:
    // A new bank is all zero bytes; start-up clears every slot.
    Bank() = default;

    PatchRecord& operator[](int slot);
    const PatchRecord& operator[](int slot) const;

    void clearAll();

    std::array<PatchRecord, SlotCount>& records() { return slots_; }
    const std::array<PatchRecord, SlotCount>& records() const { return slots_; }

  private:
    std::array<PatchRecord, SlotCount> slots_{};
};

static_assert(sizeof(Bank) == SlotCount * PatchRecordSize);

// The program's run-time state: the bank, the spare record and the flags the
// windows share. One object per running editor; each test builds its own.
struct Session {
    Bank bank;
    PatchRecord SpareRecord{};
    std::uint8_t CurrentPatch = 1;
    bool EditMode = false;
    bool InfoShown = false;
    bool EqShown = false;
    bool ShowLoadInfo = true;
    std::uint8_t SelColumn = 1;
    std::uint8_t SelRow = 1;

    PatchRecord& current() { return bank[CurrentPatch]; }
    const PatchRecord& current() const { return bank[CurrentPatch]; }

    // The state a run starts in, before its settings and start-up file: the
    // first patch, no edit, Info and EQ hidden, load reports on, the cursor
    // on the first box and every slot cleared. SpareRecord only means
    // something during an edit and is left as it is.
    void reset();
};

} // namespace tonevault
