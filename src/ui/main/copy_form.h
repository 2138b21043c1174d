#pragma once

#include "editing/companion_windows.h"
#include "model/bank.h"
#include "user_dialogs.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tonevault {

// The Copy dialog: copies one patch over another, both named by their patch
// numbers. It is created once and shown again for every copy; while it is
// open the editor's other windows take no input.
class TCopyForm : public QDialog {
    Q_OBJECT

  public:
    TCopyForm(Session& session, UserDialogs& dialogs, CopyDialogOwner& owner);

    // Opens the dialog with the current patch as "From" and the next one as
    // "To", at `topLeft` (the outer corner, in screen pixels), above `owner`.
    void openAt(QWidget* owner, QPoint topLeft);

    void OKBtnClick();
    void CancelBtnClick();

    // Builds the contents before the dialog first shows.
    void setVisible(bool visible) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // The boxes are laid out in fonts nothing else uses, which costs more than
    // the rest of the dialog; they are made the first time it opens, as most
    // runs never copy a patch.
    void buildContents();
    void FormShow();
    void FormClose();

    Session& session_;
    UserDialogs& dialogs_;
    CopyDialogOwner& owner_;
    OwnerBlock block_;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

} // namespace tonevault
