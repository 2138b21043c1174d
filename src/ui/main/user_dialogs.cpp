#include "user_dialogs.h"

#include "command_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include <memory>

namespace tonevault {

namespace {

QString title() {
    return QApplication::applicationDisplayName();
}

// "KT-9 Patch (*.kt9 *.kt8)" gives "kt9" and "kt8".
QStringList suffixesOf(const QString& filter) {
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    const QString patterns =
        open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    QStringList suffixes;
    for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        suffixes << QFileInfo(pattern).suffix();
    return suffixes;
}

// Qt's own save dialog puts the first pattern of a newly chosen filter in
// place of the typed suffix, so "lead.kt8" would be saved as "lead.kt9" and a
// typed ".kt9" could turn into ".kt8". A suffix the chosen filter accepts is
// what the user meant: it is put back. Another suffix still follows the
// filter, as the dialog intends.
void keepAcceptedSuffix(QFileDialog& dialog) {
    auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* typeCombo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!nameEdit || !typeCombo)
        return; // a platform dialog: it does its own thing
    auto typed = std::make_shared<QString>();
    // The index changes before the dialog rewrites the name, and the filter
    // is reported as selected after it.
    QObject::connect(typeCombo, &QComboBox::currentIndexChanged, &dialog,
                     guarded([nameEdit, typed] { *typed = nameEdit->text(); }));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     guarded([nameEdit, typed](const QString& filter) {
                         const QString suffix = QFileInfo(*typed).suffix();
                         if (suffix.isEmpty() || nameEdit->text() == *typed)
                             return;
                         if (suffixesOf(filter).contains(suffix, Qt::CaseInsensitive))
                             nameEdit->setText(*typed);
                     }));
}

// The file dialog with the one check Qt's own lacks: a save dialog keeps a
// name in a folder that does not exist, says so, and stays open, so that the
// user corrects the folder without typing the name again.
class FileDialog final : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    void accept() override {
        // A platform dialog has closed by now and must not be kept waiting:
        // only Qt's own, which has the name box, stays open.
        const bool ownDialog = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) != nullptr;
        if (ownDialog && acceptMode() == AcceptSave && !selectedFiles().isEmpty()) {
            const QFileInfo file(selectedFiles().constFirst());
            const QFileInfo folder(file.absolutePath());
            if (!file.isDir() && !folder.isDir()) {
                const QString name = QDir::toNativeSeparators(folder.absoluteFilePath());
                QMessageBox::warning(
                    this, windowTitle(),
                    folder.exists()
                        ? QStringLiteral("%1 is not a folder.\nChoose a folder to save in.")
                              .arg(name)
                        : QStringLiteral("The folder %1 does not exist.\nCorrect its name, or "
                                         "choose a folder that exists.")
                              .arg(name));
                return;
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

void setUpFileDialog(QFileDialog& dialog, const FileDialogState& state) {
    const bool open = state.kind == FileDialogState::Kind::Open;
    dialog.setWindowTitle(state.title);
    dialog.setObjectName(open ? "OpenDialog1" : "SaveDialog1");
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Both take any typed name. The open dialog lists the filter's files but
    // opens any file, whatever its name, and a missing one reaches the
    // reader, which says so; the save dialog asks before replacing a file.
    // Neither adds an extension (the commands decide that).
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setDefaultSuffix(QString());
    dialog.setNameFilters(state.filters);
    if (state.filterIndex >= 1 && state.filterIndex <= state.filters.size())
        dialog.selectNameFilter(state.filters.at(state.filterIndex - 1));
    if (!state.fileName.isEmpty())
        dialog.selectFile(state.fileName);
    if (!open)
        keepAcceptedSuffix(dialog);
}

void QtDialogs::showError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, title(), text);
}

bool QtDialogs::confirm(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, title(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::showInformation(QWidget* parent, const QString& text, const QString& details) {
    QMessageBox box(QMessageBox::Information, title(), text, QMessageBox::Ok, parent);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

std::optional<QString> QtDialogs::runFileDialog(QWidget* parent, FileDialogState& state) {
    FileDialog dialog(parent);
    setUpFileDialog(dialog, state);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    state.fileName = dialog.selectedFiles().constFirst();
    state.filterIndex = static_cast<int>(state.filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (state.filterIndex < 1)
        state.filterIndex = 2; // anything but the bank filter reads as a patch text file
    return state.fileName;
}

} // namespace tonevault
