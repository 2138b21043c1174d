#pragma once

#include "files/history_store.h"

#include <QDialog>

#include <filesystem>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace tonevault {

// The window that opens the History dialog: it does what the dialog's
// buttons ask. Each step does nothing until the window implements it.
class HistoryDialogOwner {
  public:
    // Restores the entry; the dialog reads its list again afterwards, also
    // when this throws.
    virtual void restore(const HistoryEntry& /*entry*/) {}
    // Opens the history's folder in the file manager.
    virtual void showFolder(const std::filesystem::path& /*folder*/) {}

  protected:
    ~HistoryDialogOwner() = default;
};

// History...: the banks the editor kept when it threw them away, newest
// first, each with its time in local time, why it was kept, the bank file it
// came from and how many slots differ from that file as it is now. Restore
// makes the chosen entry the bank; Show in folder opens the history's folder
// in the file manager. The dialog only shows and asks: what a restore does
// is the caller's.
class HistoryDialog : public QDialog {
    Q_OBJECT

  public:
    // `store` and `owner` must outlive the dialog.
    HistoryDialog(const HistoryStore& store, HistoryDialogOwner& owner, QWidget* parent = nullptr);

    // Reads the folder again; the entry selected stays selected when it is
    // still there, else the newest is.
    void refresh();

    QTreeWidget* list() const { return list_; }
    QPushButton* restoreButton() const { return restore_; }
    QPushButton* showFolderButton() const { return showFolder_; }
    QPushButton* closeButton() const { return close_; }
    const std::vector<HistoryEntry>& entries() const { return entries_; }

    void RestoreClick();
    void ShowFolderClick();

  private:
    void updateButtons();

    const HistoryStore& store_;
    HistoryDialogOwner& owner_;
    std::vector<HistoryEntry> entries_;
    QTreeWidget* list_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* showFolder_ = nullptr;
    QPushButton* close_ = nullptr;
};

// Opens a folder in the desktop's file manager.
void openFolderInFileManager(const std::filesystem::path& folder);

} // namespace tonevault
