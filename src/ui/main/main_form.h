#pragma once

#include "model/bank.h"
#include "user_dialogs.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace tonevault {

// Steps that later features attach to the main window. Until one is set its
// step does nothing.
struct MainFormHooks {
    std::function<void()> readSettings; // may move the window, set the flags
    // May read a file into the bank and preset the file dialogs.
    std::function<void(class TMainForm&)> handleStartupArgument;
    std::function<void(const PatchRecord&)> fillInfo;
    std::function<void()> repaintEq;
    std::function<void()> storeSettings; // when the window closes
    std::function<void()> registerFiletypes;
    std::function<void()> unregisterFiletypes;
    // Opens a file dropped onto the window, as the start-up argument is opened.
    std::function<void(class TMainForm&, const QString& fileName)> openDroppedFile;
};

// The editor's main window, laid out like the processor's front panel.
class TMainForm : public QWidget {
    Q_OBJECT

  public:
    TMainForm(Session& session, UserDialogs& dialogs, MainFormHooks hooks = {},
              QWidget* parent = nullptr);

    // Puts the record of slot CurrentPatch into the 44 boxes and passes it on
    // to the Info and EQ windows when they are shown.
    void RefreshPanel();

    void ValueUpButtonClick();
    void ValueDownButtonClick();
    void InfoButtonClick();
    void EQButtonClick();
    void FileButtonClick();
    void Exit1Click();
    void LoadBank_PatchClick();
    void SaveBank_PatchClick();
    void RegisterFiletypes1Click();
    void UnregisterFiletypes1Click();

    QLineEdit* valueBox(int column, int row) const;
    QMenu* fileMenu() const { return PopupMenu1; }
    FileDialogState& openDialog() { return OpenDialog1; }
    FileDialogState& saveDialog() { return SaveDialog1; }
    Session& session() { return session_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void FormCreate();
    void buildTopStrip();
    void buildLabels();
    void buildValueBoxes();
    void buildFileMenu();
    void Edit2Click();
    void showPatchNumber();
    void browse(int step);
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    Session& session_;
    UserDialogs& dialogs_;
    MainFormHooks hooks_;

    QList<QPixmap> ImageList1;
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
    // Indexed like Parameters.
    std::array<QLineEdit*, FieldCount> boxes_{};

    FileDialogState OpenDialog1;
    FileDialogState SaveDialog1;
};

} // namespace tonevault
