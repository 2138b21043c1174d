/*
 * Lists the banks a HistoryStore keeps, one tree row per entry, with rows in the same order as
 * entries_ so that a row index is an entries_ index. refresh reads the store again, rebuilds the
 * rows and keeps the selection by file path; an error reading the folder shows in the status line
 * instead of rows. Restore hands a copy of the chosen entry to the owner and reads the list again
 * even when the owner throws; Show in folder only passes the folder on.
 */
#include "history_dialog.h"

#include "command_guard.h"
#include "files/file_error.h"
#include "platform/native_path.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tonevault {

namespace {

// Column indexes, in the order of the header labels set in the constructor.
enum Column { TimeColumn, ReasonColumn, FromColumn, SlotsColumn };

QString localTime(std::chrono::sys_seconds time) {
    // Seconds since the epoch, shown in the machine's local time zone.
    return QDateTime::fromSecsSinceEpoch(time.time_since_epoch().count())
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QPushButton* button(QWidget* parent, const char* objectName, const QString& caption,
                    const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    // The accessible name drops the '&' mnemonic marker and any "..."; with autoDefault off, a
    // focused button does not become the dialog's default.
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    b->setAccessibleDescription(hint);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

HistoryDialog::HistoryDialog(const HistoryStore& store, HistoryDialogOwner& owner, QWidget* parent)
    : QDialog(parent), store_(store), owner_(owner) {
    setObjectName(QStringLiteral("HistoryForm"));
    setWindowTitle(QStringLiteral("Bank history"));
    setAccessibleName(windowTitle());
    resize(640, 320);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("HistoryList"));
    list_->setAccessibleName(QStringLiteral("Kept banks"));
    list_->setAccessibleDescription(
        QStringLiteral("The banks kept when they were replaced, cleared or closed with unsaved "
                       "changes, newest first"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Reason"),
                            QStringLiteral("From file"), QStringLiteral("Changed slots")});
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(FromColumn, QHeaderView::Stretch);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, guarded([this] { updateButtons(); }));
    // Activating a row, by double click or Enter, restores it as the button does.
    connect(list_, &QTreeWidget::itemActivated, this, guarded([this] { RestoreClick(); }));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("HistoryStatus"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    restore_ = button(this, "RestoreButton", QStringLiteral("&Restore"),
                      QStringLiteral("Make the selected entry the bank (Ctrl+Z takes it back)"));
    showFolder_ = button(this, "ShowFolderButton", QStringLiteral("Show in &folder"),
                         QStringLiteral("Open the history's folder in the file manager"));
    close_ = button(this, "CloseButton", QStringLiteral("Close"), QStringLiteral("Close"));
    connect(restore_, &QPushButton::clicked, this, guarded(this, &HistoryDialog::RestoreClick));
    connect(showFolder_, &QPushButton::clicked, this,
            guarded(this, &HistoryDialog::ShowFolderClick));
    connect(close_, &QPushButton::clicked, this, guarded([this] { reject(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restore_);
    buttons->addWidget(showFolder_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    // Called last, as refresh uses the list, the status label and the buttons.
    refresh();
}

void HistoryDialog::refresh() {
    std::filesystem::path selected;
    // The selected path is taken before the rows are cleared, as row numbers change with the new
    // contents.
    if (const int row = list_->indexOfTopLevelItem(list_->currentItem());
        row >= 0 && static_cast<std::size_t>(row) < entries_.size())
        selected = entries_[static_cast<std::size_t>(row)].path;

    list_->clear();
    // Emptied before reading, so that when the store throws no stale entry stays paired with the
    // rows.
    entries_.clear();
    const QString folder = QDir::toNativeSeparators(qtFileName(store_.folder()));
    try {
        entries_ = store_.entries();
        status_->setText(entries_.empty() ? QStringLiteral("No banks kept yet in %1").arg(folder)
                                          : folder);
    } catch (const FileError& e) {
        status_->setText(QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(e.reason())));
    }

    QTreeWidgetItem* current = nullptr;
    for (const HistoryEntry& e : entries_) {
        const SourceComparison compared = compareWithSource(e);
        auto* item = new QTreeWidgetItem(list_);
        item->setText(TimeColumn, localTime(e.name.time));
        item->setText(ReasonColumn, QString::fromLatin1(
                                        reasonName(e.name.reason).data(),
                                        static_cast<qsizetype>(reasonName(e.name.reason).size())));
        const QString source = QDir::toNativeSeparators(qtFileName(e.source));
        item->setText(FromColumn, e.source.empty() ? QStringLiteral("(no file)")
                                                   : QFileInfo(qtFileName(e.source)).fileName());
        item->setToolTip(FromColumn, source);
        // A count when the comparison gave one, "-" when the entry has no source file, "?" when it
        // has one that could not be compared; the problem, if any, goes in the tooltip.
        QString changed = compared.changedSlots ? QString::number(*compared.changedSlots)
                          : e.source.empty()    ? QStringLiteral("-")
                                                : QStringLiteral("?");
        item->setText(SlotsColumn, changed);
        if (!compared.problem.empty())
            item->setToolTip(SlotsColumn, QStringLiteral("%1: %2").arg(
                                              source, QString::fromLocal8Bit(compared.problem)));
        item->setToolTip(TimeColumn, qtFileName(e.path.filename()));
        // With nothing selected before, the first row, the newest, becomes current; otherwise the
        // row with the same path does.
        if (e.path == selected || (!current && selected.empty()))
            current = item;
    }
    // The selected entry is gone: fall back to the first row.
    if (!current && list_->topLevelItemCount() > 0)
        current = list_->topLevelItem(0);
    if (current)
        list_->setCurrentItem(current);
    // Only Time and Reason fit their contents; From file stretches.
    for (int c = TimeColumn; c < FromColumn; ++c)
        list_->resizeColumnToContents(c);
    updateButtons();
}

void HistoryDialog::updateButtons() {
    restore_->setEnabled(list_->currentItem() != nullptr && !list_->selectedItems().isEmpty());
    std::error_code ec;
    // The error_code overload makes a missing or unreadable folder disable the button instead of
    // throwing.
    showFolder_->setEnabled(std::filesystem::is_directory(store_.folder(), ec));
}

void HistoryDialog::RestoreClick() {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.size())
        return;
    // A copy, independent of entries_, which refresh replaces.
    const HistoryEntry entry = entries_[static_cast<std::size_t>(row)];
    try {
        owner_.restore(entry);
    } catch (...) {
        // The list is read again before the exception goes on, so it shows whatever the failed
        // restore left in the folder.
        refresh();
        throw;
    }
    refresh();
}

void HistoryDialog::ShowFolderClick() {
    owner_.showFolder(store_.folder());
}

void openFolderInFileManager(const std::filesystem::path& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(qtFileName(folder)));
}

} // namespace tonevault
