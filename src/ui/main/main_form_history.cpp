// The main window's side of the history of replaced banks: the bank it is
// about to throw away is kept first, the recovery copy follows the bank
// between commands, and History... brings an entry back as one undo step.
#include "bank_safety_net.h"
#include "files/bank_file.h"
#include "history_dialog.h"
#include "main_form.h"
#include "platform/native_path.h"

#include <QDir>

namespace tonevault {

void TMainForm::setSafetyNet(BankSafetyNet* net) {
    safetyNet_ = net;
}

// The bank between commands has changes in no file: it differs from the
// bank file last opened or saved (or from the new bank before any).
bool TMainForm::presentUnsaved() const {
    return baseline_.bank() != history_.present();
}

void TMainForm::keepBank(HistoryReason reason) {
    if (safetyNet_)
        safetyNet_->keep(history_.present(), reason, baseline_.file(), presentUnsaved());
}

void TMainForm::keepRecoveryCopy() {
    if (safetyNet_)
        safetyNet_->bankChanged(history_.present(), baseline_.file());
}

// The command went ahead; a failure to keep the bank is told once, after it.
void TMainForm::showHistoryFailure() {
    if (!safetyNet_)
        return;
    if (const std::optional<std::string> text = safetyNet_->takeFailure())
        dialogs_.showError(this, QString::fromLocal8Bit(text->c_str()));
}

void MainFormHooks::showFolder(const std::filesystem::path& folder) {
    openFolderInFileManager(folder);
}

void TMainForm::HistoryClick() {
    if (!safetyNet_)
        return;
    if (!safetyNet_->store()) {
        dialogs_.showError(this, QStringLiteral("The bank history is not available.\n\nReason: %1")
                                     .arg(QString::fromLocal8Bit(safetyNet_->noStoreReason())));
        return;
    }
    if (!HistoryForm)
        HistoryForm = std::make_unique<HistoryDialog>(*safetyNet_->store(),
                                                      static_cast<HistoryDialogOwner&>(*this));
    HistoryForm->refresh();
    HistoryForm->show();
    HistoryForm->raise();
    HistoryForm->activateWindow();
}

// What the History dialog's buttons ask of the window.
void TMainForm::restore(const HistoryEntry& entry) {
    restoreHistoryEntry(entry.path);
}

void TMainForm::showFolder(const std::filesystem::path& folder) {
    hooks_.showFolder(folder);
}

void TMainForm::restoreHistoryEntry(const std::filesystem::path& entry) {
    if (session_.EditMode)
        return;
    // Read whole into a bank of its own before anything changes: an entry
    // that cannot be read leaves the bank and the history as they are.
    const auto restored = std::make_unique<Bank>();
    ReadBankFileInPlace(entry, *restored);
    keepBank(HistoryReason::Restored);
    changeBank([&](Session& s) { s.bank = *restored; },
               "Restore " + qtFileName(entry.filename()).toStdString());
    showHistoryFailure();
}

} // namespace tonevault
