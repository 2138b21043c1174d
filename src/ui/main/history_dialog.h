#pragma once

#include "files/history_store.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace tonevault {

// History...: the banks the editor kept when it threw them away, newest
// first, each with its time in local time, why it was kept, the bank file it
// came from and how many slots differ from that file as it is now. Restore
// makes the chosen entry the bank; Show in folder opens the history's folder
// in the file manager. The dialog only shows and asks: what a restore does
// is the caller's.
class HistoryDialog : public QDialog {
    Q_OBJECT

  public:
    struct Actions {
        // Restores the entry; the list is read again afterwards.
        std::function<void(const HistoryEntry&)> restore;
        // Opens the folder in the file manager.
        std::function<void(const std::filesystem::path&)> showFolder;
    };

    HistoryDialog(const HistoryStore& store, Actions actions, QWidget* parent = nullptr);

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
    Actions actions_;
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
