#include "bank.h"

#include "parameter_table.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tonevault {

namespace {

// The cleared values as one image of a record's bytes, and which bytes they
// occupy (the fill bytes between them stay as they are), worked out once and
// laid over a record eight bytes at a time: the patch text reader clears
// every record it reads into.
struct ClearedValues {
    static constexpr std::size_t Words = PatchRecordSize / 8;
    static_assert(PatchRecordSize % 8 == 0);
    std::array<std::uint64_t, Words> image{};
    std::array<std::uint64_t, Words> mask{};
    std::size_t words = 0; // up to the last word a value occupies

    ClearedValues() {
        PatchRecord zeros;
        PatchRecord ones;
        std::memset(&zeros, 0x00, sizeof zeros);
        std::memset(&ones, 0xFF, sizeof ones);
        for (const Parameter& p : Parameters) {
            setFieldValue(zeros, p.field, p.cleared);
            setFieldValue(ones, p.field, p.cleared);
        }
        const auto* z = reinterpret_cast<const unsigned char*>(&zeros);
        const auto* o = reinterpret_cast<const unsigned char*>(&ones);
        std::array<unsigned char, PatchRecordSize> maskBytes{};
        // A byte a value wrote is the same in both; every other byte kept
        // the fill it had.
        for (std::size_t i = 0; i < PatchRecordSize; ++i) {
            if (z[i] != 0x00 || o[i] != 0xFF) {
                maskBytes[i] = 0xFF;
                words = i / 8 + 1;
            }
        }
        std::memcpy(image.data(), z, PatchRecordSize);
        std::memcpy(mask.data(), maskBytes.data(), PatchRecordSize);
    }
};

} // namespace

void clearValuesAndTexts(PatchRecord& rec) {
    static const ClearedValues cleared;
    auto* bytes = reinterpret_cast<unsigned char*>(&rec);
    for (std::size_t i = 0; i < cleared.words; ++i) {
        std::uint64_t word;
        std::memcpy(&word, bytes + 8 * i, sizeof word);
        word = (word & ~cleared.mask[i]) | (cleared.image[i] & cleared.mask[i]);
        std::memcpy(bytes + 8 * i, &word, sizeof word);
    }
    rec.Name.length = 0;
    rec.Author.length = 0;
    rec.Email.length = 0;
    for (auto& note : rec.Notes)
        note.length = 0;
}

void ClearPatch(PatchRecord& rec) {
    clearValuesAndTexts(rec);
    rec.Notes[0].assign(DefaultFirstNote);
}

PatchRecord& Bank::operator[](int slot) {
    if (slot < 1 || slot > SlotCount)
        throw std::out_of_range("no patch slot " + std::to_string(slot));
    return (*slots_)[static_cast<std::size_t>(slot - 1)];
}

const PatchRecord& Bank::operator[](int slot) const {
    return const_cast<Bank&>(*this)[slot];
}

void Bank::clearAll() {
    for (PatchRecord& rec : *slots_)
        ClearPatch(rec);
}

bool operator==(const Bank& a, const Bank& b) {
    return std::memcmp(a.records().data(), b.records().data(), sizeof(Bank::Records)) == 0;
}

void Session::reset() {
    CurrentPatch = 1;
    EditMode = false;
    EqShown = false;
    InfoShown = false;
    ShowLoadInfo = true;
    SelColumn = 1;
    SelRow = 1;
    bank.clearAll();
}

} // namespace tonevault
