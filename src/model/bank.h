#pragma once

#include "display_tables.h"
#include "patch_record.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tonevault {

// The cleared values with every text empty, the first note too. Only the
// parameter fields and the texts' length bytes are written.
void clearValuesAndTexts(PatchRecord& rec);

// Resets the 44 values, the three texts and the notes to a cleared patch.
// Only the parameter fields and the string fields' length bytes (and the
// first note's characters) are written: fill bytes and old characters behind
// a length stay, and a bank file written later still carries them.
void ClearPatch(PatchRecord& rec);

// The 40 slots, numbered 1..40, back to back as in the bank file. The records
// live apart from the bank object, so that a load can read a whole file beside
// them and take it in at once when it is complete.
class Bank {
  public:
    using Records = std::array<PatchRecord, SlotCount>;

    // A new bank is all zero bytes; start-up clears every slot.
    Bank() : slots_(std::make_unique<Records>()) {}
    Bank(const Bank& other) : slots_(std::make_unique<Records>(*other.slots_)) {}
    Bank& operator=(const Bank& other) {
        *slots_ = *other.slots_;
        return *this;
    }

    PatchRecord& operator[](int slot);
    const PatchRecord& operator[](int slot) const;

    void clearAll();

    Records& records() { return *slots_; }
    const Records& records() const { return *slots_; }

    // Exchanges the two banks' records without copying them.
    void swap(Bank& other) noexcept { slots_.swap(other.slots_); }

  private:
    // Never null: a bank is not moved from, only copied or swapped.
    std::unique_ptr<Records> slots_;
};

static_assert(sizeof(Bank::Records) == SlotCount * PatchRecordSize);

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
};

} // namespace tonevault
