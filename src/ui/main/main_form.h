#pragma once

#include "editing/bank_baseline.h"
#include "editing/bank_history.h"
#include "editing/companion_windows.h"
#include "editing/editor.h"
#include "editing/window_rules.h"
#include "files/history_store.h"
#include "history_dialog.h"
#include "model/bank.h"
#include "panel_grid.h"
#include "patch_number_pictures.h"
#include "user_dialogs.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace tonevault {

class TMainForm;

// Steps that later features attach to the main window. Each does nothing
// until a program's hooks implement it.
class MainFormHooks {
  public:
    virtual void readSettings() {} // may move the window, set the flags
    // May read a file into the bank and preset the file dialogs.
    virtual void handleStartupArgument(TMainForm& /*form*/) {}
    virtual void storeSettings() {} // when the window closes
    virtual void registerFiletypes() {}
    virtual void unregisterFiletypes() {}
    // Opens a file dropped onto the window, as the start-up argument is opened:
    // named by its path's bytes.
    virtual void openDroppedFile(TMainForm& /*form*/, const std::filesystem::path& /*file*/) {}

    // Opens a folder in the file manager (History's Show in folder); by
    // default the desktop's own way.
    virtual void showFolder(const std::filesystem::path& folder);

    // The hooks of a window that has none.
    static MainFormHooks& none();

  protected:
    ~MainFormHooks() = default;
};

class BankSafetyNet;
class TCopyForm;

// The editor's main window, laid out like the processor's front panel.
class TMainForm : public QWidget,
                  private CopyDialogOwner,
                  private PanelGridOwner,
                  private HistoryDialogOwner {
    Q_OBJECT

  public:
    // `hooks` must outlive the window.
    TMainForm(Session& session, UserDialogs& dialogs, MainFormHooks& hooks = MainFormHooks::none(),
              QWidget* parent = nullptr);

    ~TMainForm() override;
    Q_DISABLE_COPY_MOVE(TMainForm)

    // Puts the record of slot CurrentPatch into the 44 boxes and passes it on
    // to the Info and EQ windows when they are shown (the Info window not
    // during an edit, when its boxes hold what is being typed). Only what
    // differs is touched, so a value step redraws one box.
    void RefreshPanel();
    // Highlights the box of (column, row); with a 0 it only removes the
    // highlight. The cursor itself (SelColumn, SelRow) is the editor's to
    // move: the window only shows it.
    void SelectCell(int column, int row) const;

    // The handlers of the buttons, menu items and keys. Each is a thin
    // wrapper over the editing rules; clicks, keys and menu items reach them
    // through runCommand, so an error ends the command with an error box.
    void ValueUpButtonClick();
    void ValueDownButtonClick();
    void EditButtonClick();
    void StoreButtonClick();
    void ParamLeftButtonClick();
    void ParamRightButtonClick();
    void ParamUpButtonClick();
    void ParamDownButtonClick();
    void InfoButtonClick();
    void EQButtonClick();
    void FileButtonClick();
    void Exit1Click();
    void LoadBank_PatchClick();
    void SaveBank_PatchClick();
    void RegisterFiletypes1Click();
    void UnregisterFiletypes1Click();
    void CopyPatch1Click();
    void Patch1Click();
    void Bank1Click();
    void About1Click();
    void BankList1Click();

    // The bank between commands (main_form_bank.cpp). Every command that
    // changes the bank from outside an edit ends with bankChanged(): one undo
    // step named `label` when the bank differs from before (see
    // BankHistory::commit; `slotBefore` 0: the current slot), then the Bank
    // window redraws what changed. Opening or saving a bank file moves the
    // baseline that "unsaved changes" is measured against.
    void bankChanged(const std::string& label, int slotBefore = 0);
    void bankFileOpened(const std::filesystem::path& file);
    void bankFileSaved(const std::filesystem::path& file);
    bool unsavedChanges() const { return baseline_.differs(session_); }
    // Undo and redo of the last step, outside an edit only; the panel, the
    // picture and the companion windows show the bank put back.
    void undoBankStep();
    void redoBankStep();
    // Makes `slot` the current patch, as browsing there with Value Up/Down
    // would; nothing during an edit.
    void browseTo(int slot);
    // A Bank window operation: runs `change` over the session outside an
    // edit (it may move the current slot along with its patch), shows the
    // result and records it as one step, also when `change` fails part way.
    void changeBank(const std::function<void(Session&)>& change, const std::string& label);
    // Opens a file dropped onto the Bank window, as one dropped onto this
    // window; nothing during an edit.
    void openDroppedFile(const std::filesystem::path& name);
    UserDialogs& dialogs() { return dialogs_; }
    BankHistory& history() { return history_; }
    const BankBaseline& baseline() const { return baseline_; }
    // Until it is set (or when given as null) the Bank window's steps do
    // nothing.
    void setBankWindow(BankWindow* bank) { BankForm = bank ? bank : &BankWindow::none(); }

    // The history of replaced banks (main_form_history.cpp). With a safety
    // net set, the bank about to be replaced by an opened or dropped bank,
    // emptied by Clear Bank, replaced by a restore or closed is kept when it
    // has unsaved changes, and the recovery copy follows every step; a
    // failure to write either is shown once after the command, which goes
    // ahead. Without one (tests of other things) nothing is kept.
    void setSafetyNet(BankSafetyNet* net);
    // History...: the kept banks, to restore one.
    void HistoryClick();
    // Makes the entry the bank as one undo step, after keeping the bank it
    // replaces when that has unsaved changes; nothing during an edit.
    void restoreHistoryEntry(const std::filesystem::path& entry);
    HistoryDialog* historyForm() const { return HistoryForm.get(); }

    // The Info, EQ and About windows, made after the main window. Until they
    // are set (and for any given as null) the steps that would reach them do
    // nothing. They must outlive the main window or be its children.
    void setCompanionWindows(InfoWindow* info, EqWindow* eq, AboutWindow* about);

    // While a dialog of the editor (Copy, About) is open, the main window,
    // the EQ window and the Info window take no input, whether shown or not.
    void setInputWindowsEnabled(bool enabled);

    ValueBox* valueBox(int column, int row) const;
    QMenu* fileMenu() const { return PopupMenu1; }
    TCopyForm* copyForm() const { return CopyForm.get(); }
    FileDialogState& openDialog() { return OpenDialog1; }
    FileDialogState& saveDialog() { return SaveDialog1; }
    Session& session() { return session_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void FormCreate();
    void buildTopStrip(const QFont& captionFont);
    void buildLabels(const QFont& labelFont);
    void buildPanel(const QFont& boxFont);
    void buildFileMenu();
    void showPatchNumber();
    void describePatch();
    void redraw(const Redraw& r);
    void run(Command command);
    void takeInfoTexts(PatchRecord& rec) const;
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The Info or EQ button: flips the window's flag and follows it.
    void toggle(Companion which, CompanionWindow& window);
    // What About and Copy tell the window that opened them.
    void dialogOpened() override;
    void dialogClosed() override;
    void copied(int from, int to) override;
    // A click on a value box: during an edit the cursor goes there.
    void cellClicked(int column, int row) override;
    // History's Restore and Show in folder.
    void restore(const HistoryEntry& entry) override;
    void showFolder(const std::filesystem::path& folder) override;
    void bankWindowFollows();
    bool presentUnsaved() const;
    void keepBank(HistoryReason reason);
    void keepRecoveryCopy();
    void showHistoryFailure();

    Session& session_;
    UserDialogs& dialogs_;
    MainFormHooks& hooks_;
    Editor editor_;

    PatchNumberPictures ImageList1;
    QLabel* Image1 = nullptr;
    QToolButton* StoreButton = nullptr;
    QToolButton* ValueUpButton = nullptr;
    QToolButton* ValueDownButton = nullptr;
    QToolButton* EditButton = nullptr;
    QToolButton* ParamLeftButton = nullptr;
    QToolButton* ParamUpButton = nullptr;
    QToolButton* ParamDownButton = nullptr;
    QToolButton* ParamRightButton = nullptr;
    QToolButton* FileButton = nullptr;
    QToolButton* EQButton = nullptr;
    QToolButton* InfoButton = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Showpatchloadinginfo1 = nullptr;
    PanelGrid* grid_ = nullptr;
    std::unique_ptr<TCopyForm> CopyForm;
    InfoWindow* InfoForm = &InfoWindow::none();
    EqWindow* EQForm = &EqWindow::none();
    AboutWindow* AboutForm = &AboutWindow::none();
    BankWindow* BankForm = &BankWindow::none();
    BankHistory history_;
    BankSafetyNet* safetyNet_ = nullptr;
    std::unique_ptr<HistoryDialog> HistoryForm;
    BankBaseline baseline_;

    FileDialogState OpenDialog1;
    FileDialogState SaveDialog1;
};

} // namespace tonevault
