#include "bank.h"

#include "parameter_table.h"

#include <stdexcept>
#include <string>

namespace tonevault {

void clearValuesAndTexts(PatchRecord& rec) {
    for (const Parameter& p : Parameters)
        setFieldValue(rec, p.field, p.cleared);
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
    return slots_[static_cast<std::size_t>(slot - 1)];
}

const PatchRecord& Bank::operator[](int slot) const {
    return const_cast<Bank&>(*this)[slot];
}

void Bank::clearAll() {
    for (PatchRecord& rec : slots_)
        ClearPatch(rec);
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
