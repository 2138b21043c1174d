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

// The 40 slots, numbered 1..40, back to back as in the bank file. The
// records live in a block of their own, so that a bank read whole into a
// spare block can take its place by exchanging the blocks (see swap) instead
// of copying 73920 bytes. Copies are deep; a bank is never without records.
class Bank {
  public:
    using Records = std::array<PatchRecord, SlotCount>;

    // A new bank is all zero bytes; start-up clears every slot.
    Bank() : slots_(std::make_unique<Records>()) {}
    Bank(const Bank& other) : slots_(std::make_unique_for_overwrite<Records>()) {
        *slots_ = *other.slots_;
    }
    Bank& operator=(const Bank& other) {
        *slots_ = *other.slots_;
        return *this;
    }
    ~Bank() = default;

    PatchRecord& operator[](int slot);
    const PatchRecord& operator[](int slot) const;

    void clearAll();

    Records& records() { return *slots_; }
    const Records& records() const { return *slots_; }

    // Exchanges the two banks' records without copying them. A reference
    // into either bank follows the records, not the bank.
    friend void swap(Bank& a, Bank& b) noexcept { a.slots_.swap(b.slots_); }

    // Equal when all 73920 bytes are: fill bytes and characters behind each
    // text's length count, as they do in the bank file.
    friend bool operator==(const Bank& a, const Bank& b);

  private:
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

    // The state a run starts in, before its settings and start-up file: the
    // first patch, no edit, Info and EQ hidden, load reports on, the cursor
    // on the first box and every slot cleared. SpareRecord only means
    // something during an edit and is left as it is.
    void reset();
};

} // namespace tonevault
