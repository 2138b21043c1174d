/*
 * Runs the Copy dialog, whose contents are built the first time it is shown, whether through
 * openAt or any other show. openAt refills the two boxes from the current patch and places the
 * dialog above its owner. OK parses both boxes and either shows one error, or hides the dialog,
 * copies the slot in the session's bank and reports the pair to the owner. Non-spontaneous show
 * and hide events open and end block_, so the owner's windows take no input exactly while the
 * dialog is visible, however it closes.
 */
#include "copy_form.h"

#include "command_guard.h"
#include "editing/patch_numbers.h"
#include "model/bank_operations.h"
#include "platform/form_font.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>

namespace tonevault {

namespace {

// Empty when parsePatchNumber does not accept the box's text.
std::optional<int> slotOf(const QLineEdit* box) {
    return parsePatchNumber(box->text().toStdString());
}

} // namespace

TCopyForm::TCopyForm(Session& session, UserDialogs& dialogs, CopyDialogOwner& owner)
    // No parent window: disabling the main window must not disable the
    // dialog with it.
    : QDialog(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session_(session), dialogs_(dialogs), owner_(owner) {
    setObjectName(QStringLiteral("CopyForm"));
    setWindowTitle(QStringLiteral("Copy patch"));
    setAccessibleName(windowTitle());
    setFixedSize(137, 72);
    setFont(formFont("MS Sans Serif", 11));
}

void TCopyForm::buildContents() {
    const QFont captionFont = formFont("Arial", 12, true, true);
    auto label = [&](QLabel*& l, const char* name, const char* text, QRect geometry) {
        l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(captionFont);
        l->setGeometry(geometry);
    };
    auto box = [&](QLineEdit*& e, const char* name, const char* text, const char* accessible,
                   QRect geometry) {
        e = new QLineEdit(QString::fromLatin1(text), this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAccessibleName(QString::fromLatin1(accessible));
        e->setGeometry(geometry);
    };
    auto button = [&](QPushButton*& b, const char* name, const char* caption, QRect geometry) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(QString::fromLatin1(caption));
        b->setFont(captionFont);
        b->setGeometry(geometry);
    };
    // Geometries are in pixels inside the fixed-size dialog; every widget is parented to the
    // dialog, which deletes them.
    label(Label1, "Label1", "From:", {8, 0, 34, 15});
    label(Label2, "Label2", "To:", {72, 0, 18, 15});
    // These texts show only until openAt replaces them with the pair from copyDialogNumbers.
    box(Edit1, "Edit1", "01", "From", {8, 16, 57, 21});
    box(Edit2, "Edit2", "02", "To", {72, 16, 57, 21});
    button(OKBtn, "OKBtn", "OK", {7, 44, 58, 25});
    button(CancelBtn, "CancelBtn", "Cancel", {71, 44, 58, 25});
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    // Enter presses OK, Esc (through reject) is Cancel.
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    CancelBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, guarded(this, &TCopyForm::OKBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, guarded(this, &TCopyForm::CancelBtnClick));
}

void TCopyForm::setVisible(bool visible) {
    // A null Edit1 marks contents not yet built, here as in openAt and OKBtnClick.
    if (visible && !Edit1)
        buildContents();
    QDialog::setVisible(visible);
}

void TCopyForm::openAt(QWidget* owner, QPoint topLeft) {
    if (!Edit1)
        buildContents();
    // Read on every open, so the boxes start from the patch that is current now, not from the last
    // copy.
    const CopyNumbers numbers = copyDialogNumbers(session_.CurrentPatch);
    Edit1->setText(QString::fromStdString(numbers.from));
    Edit2->setText(QString::fromStdString(numbers.to));
    move(topLeft);
    // Kept above its owner by the window manager, as a child window would be.
    winId();
    if (owner && owner->windowHandle())
        windowHandle()->setTransientParent(owner->windowHandle());
    show();
    raise();
    activateWindow();
}

void TCopyForm::OKBtnClick() {
    if (!Edit1)
        return; // never opened: there is nothing to copy
    // Both numbers are always read; one error box even when both are wrong.
    const std::optional<int> from = slotOf(Edit1);
    const std::optional<int> to = slotOf(Edit2);
    if (!from || !to) {
        dialogs_.showError(this, QStringLiteral("Invalid patch number"));
        return;
    }
    // Hiding first runs hideEvent and so FormClose, ending the block before the copy and before
    // the owner redraws.
    hide();
    copyPatch(session_.bank, *from, *to); // all 1848 bytes
    owner_.copied(*from, *to);
}

void TCopyForm::CancelBtnClick() {
    // reject hides the dialog, which reaches FormClose like every other way of closing.
    reject();
}

void TCopyForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as minimising and restoring, and would
    // open or end the block a second time.
    if (!event->spontaneous())
        FormShow();
}

void TCopyForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormClose();
}

void TCopyForm::FormShow() {
    block_.opened(owner_);
    Edit1->setFocus(Qt::OtherFocusReason);
    // Selected so that typing replaces the suggested number.
    Edit1->selectAll();
}

// Every way of closing ends here: OK, Cancel, Esc and the close box.
void TCopyForm::FormClose() {
    block_.closed();
}

} // namespace tonevault
