#pragma once

#include "bank_list_rules.h"
#include "editing/companion_windows.h"
#include "model/bank.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace tonevault {

class TMainForm;
class BankTable;

// "Bank": the 40 slots as a list, for reorganising the bank. A tool window
// of the main window like Info and EQ, opened by File > Bank List or Ctrl+B.
// It changes the bank only through the main window (changeBank, browseTo,
// undo and redo), so every change is one undo step and every window shows
// the same bank.
class TBankForm : public QWidget, public BankWindow {
    Q_OBJECT

  public:
    TBankForm(Session& session, TMainForm& mainForm, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TBankForm)
    ~TBankForm() override;

    void setWindowShown(bool shown) override;
    bool windowShown() const override { return isVisible(); }
    void setInputEnabled(bool enabled) override;
    void bankChanged() override;

    // The operations, on the selected rows. Each does nothing during an edit
    // or when the selection does not suit it (a move needs adjacent rows,
    // Swap and Copy one row).
    void moveSelection(int direction); // Move Up (-1), Move Down (+1), Alt+Up/Down
    void moveSelectionToGap(int gap);  // a drag let go in the gap before slot `gap`
    void SwapWithClick();
    void CopyToClick();
    void ClearClick();
    void ExportClick();
    void UndoClick();
    void RedoClick();
    // History...: the banks kept when they were thrown away, to restore one.
    void HistoryClick();
    // Files dropped onto the row of `slot` (0: no row).
    void dropFiles(const std::vector<std::string>& names, int slot);
    // Opens the context menu at `pos` of the list's viewport.
    void PopupMenu1Popup(const QPoint& pos);

    // The questions the window asks besides the main window's dialogs; tests
    // answer them. A patch number for Swap and Copy ("Swap U03 with:"), and
    // the folder to export into; nothing when the user cancels.
    std::function<std::optional<QString>(QWidget* parent, const QString& question)> askPatchNumber;
    std::function<std::optional<QString>(QWidget* parent)> askFolder;

    QTableWidget* list() const;
    QLabel* statusLine() const { return Status; }
    QMenu* popupMenu() const { return PopupMenu1; }
    QPushButton* historyButton() const { return HistoryButton; }
    std::vector<int> selectedSlots() const;

    // Builds the contents before the window first shows.
    void setVisible(bool visible) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class BankTable;

    void buildContents();
    void moveSelectionUp();
    void moveSelectionDown();
    void refresh();
    void selectBlock(SlotBlock block, int current);
    void currentRowChanged(int row);
    bool keyPressed(int key, Qt::KeyboardModifiers modifiers);
    std::optional<int> askSlot(const QString& question);

    Session& session_;
    TMainForm& main_;
    BankTable* List = nullptr;
    QLabel* Status = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* MoveUp1 = nullptr;
    QAction* MoveDown1 = nullptr;
    QAction* SwapWith1 = nullptr;
    QAction* CopyTo1 = nullptr;
    QAction* Clear1 = nullptr;
    QAction* Export1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* History1 = nullptr;
    QPushButton* HistoryButton = nullptr;
    // What each row shows now, so that only a changed row is touched.
    std::array<std::optional<BankRow>, SlotCount> shown_{};
    QString statusShown_;
    bool updating_ = false; // the window itself is moving the selection
};

} // namespace tonevault
