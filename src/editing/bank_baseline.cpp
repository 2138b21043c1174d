/*
 * Keeps a copy of the bank as last opened or saved, with its file, and compares the session's
 * settled records against that copy byte by byte to tell whether changes are unsaved.
 * bankStatusText then turns that answer into the status text.
 */
#include "bank_baseline.h"

#include "bank_history.h"

#include <cstring>

namespace tonevault {

BankBaseline::BankBaseline() : bank_(std::make_unique<Bank>()) {
    bank_->clearAll();
}

void BankBaseline::set(const Bank& bank, std::filesystem::path file) {
    *bank_ = bank;
    file_ = std::move(file);
}

bool BankBaseline::slotDiffers(const Session& session, int slot) const {
    // The whole record is compared with memcmp, so a difference in any byte counts, even one the
    // panel never shows.
    return std::memcmp(&settledRecord(session, slot), &(*bank_)[slot], sizeof(PatchRecord)) != 0;
}

bool BankBaseline::differs(const Session& session) const {
    for (int slot = 1; slot <= SlotCount; ++slot)
        if (slotDiffers(session, slot))
            return true;
    return false;
}

std::string bankStatusText(const std::string& fileName, bool unsaved) {
    std::string text = fileName.empty() ? std::string("New bank") : fileName;
    if (unsaved)
        text += ", unsaved changes";
    return text;
}

} // namespace tonevault
