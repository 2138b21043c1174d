#include "user_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace tonevault {

namespace {

QString title() {
    return QApplication::applicationDisplayName();
}

} // namespace

void QtDialogs::showError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, title(), text);
}

bool QtDialogs::confirm(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, title(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void QtDialogs::showInformation(QWidget* parent, const QString& text, const QString& details) {
    QMessageBox box(QMessageBox::Information, title(), text, QMessageBox::Ok, parent);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

std::optional<QString> QtDialogs::runFileDialog(QWidget* parent, FileDialogState& state) {
    const bool open = state.kind == FileDialogState::Kind::Open;
    QFileDialog dialog(parent, state.title);
    dialog.setObjectName(open ? "OpenDialog1" : "SaveDialog1");
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // The save dialog asks before replacing a file and wants an existing
    // folder; neither dialog adds an extension (the commands decide that).
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setDefaultSuffix(QString());
    dialog.setNameFilters(state.filters);
    if (state.filterIndex >= 1 && state.filterIndex <= state.filters.size())
        dialog.selectNameFilter(state.filters.at(state.filterIndex - 1));
    if (!state.fileName.isEmpty())
        dialog.selectFile(state.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    state.fileName = dialog.selectedFiles().constFirst();
    state.filterIndex = static_cast<int>(state.filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (state.filterIndex < 1)
        state.filterIndex = 2; // anything but the bank filter reads as a patch text file
    return state.fileName;
}

} // namespace tonevault
