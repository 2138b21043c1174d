// The main window's side of the bank as a whole: the undo steps its commands
// record, the bank file that "unsaved changes" is measured against, and the
// Bank window that shows both.
#include "history_dialog.h"
#include "main_form.h"

namespace tonevault {

void TMainForm::bankChanged(const std::string& label, int slotBefore) {
    history_.commit(session_, label, slotBefore);
    keepRecoveryCopy();
    bankWindowFollows();
    showHistoryFailure();
}

void TMainForm::bankFileOpened(const std::filesystem::path& file) {
    // The bank as the last command left it is what the opened one replaces.
    keepBank(HistoryReason::Replaced);
    baseline_.set(session_.bank, file);
    bankWindowFollows();
}

void TMainForm::bankFileSaved(const std::filesystem::path& file) {
    baseline_.set(session_.bank, file);
    // The copy now names the file that holds it, so nothing is taken for
    // lost should this run end without closing.
    keepRecoveryCopy();
    bankWindowFollows();
}

void TMainForm::undoBankStep() {
    if (history_.undo(session_)) {
        showPatchNumber();
        RefreshPanel();
    }
    keepRecoveryCopy();
    bankWindowFollows();
    showHistoryFailure();
}

void TMainForm::redoBankStep() {
    if (history_.redo(session_)) {
        showPatchNumber();
        RefreshPanel();
    }
    keepRecoveryCopy();
    bankWindowFollows();
    showHistoryFailure();
}

void TMainForm::browseTo(int slot) {
    if (session_.EditMode || slot < 1 || slot > SlotCount || slot == session_.CurrentPatch)
        return;
    session_.CurrentPatch = static_cast<std::uint8_t>(slot);
    redraw({.panel = true, .patchNumber = true});
}

void TMainForm::changeBank(const std::function<void(Session&)>& change, const std::string& label) {
    if (session_.EditMode)
        return;
    const int slotBefore = session_.CurrentPatch;
    try {
        change(session_);
    } catch (...) {
        // What was done before the failure stays done, as a step of its own.
        showPatchNumber();
        RefreshPanel();
        bankChanged(label, slotBefore);
        throw;
    }
    showPatchNumber();
    RefreshPanel();
    bankChanged(label, slotBefore);
}

void TMainForm::openDroppedFile(const std::filesystem::path& name) {
    if (!fileCommandAllowed(session_, FileCommand::Open))
        return;
    hooks_.openDroppedFile(*this, name);
    RefreshPanel();
}

// File > Bank List and Ctrl+B, in both modes: the window only shows.
void TMainForm::BankList1Click() {
    BankForm->setWindowShown(!BankForm->windowShown());
}

void TMainForm::bankWindowFollows() {
    BankForm->bankChanged();
}

} // namespace tonevault
