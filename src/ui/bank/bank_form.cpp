/*
 * Implements the Bank window: a table of 40 slots with a status line, a History button and a
 * context menu. Through these the user moves, swaps, copies, clears and exports patches, and drops
 * files onto the bank. The contents are built on first show. refresh then redraws only the rows
 * whose BankRow differs from the cached copy in shown_, and keeps the current slot selected. Every
 * bank change goes through the main form's changeBank with an undo label, and each one is refused
 * during an edit. BankTable turns mouse drags of selected rows and file drops into calls on the
 * form through runCommand.
 */
#include "bank_form.h"

#include "editing/bank_steps.h"
#include "editing/patch_numbers.h"
#include "files/file_error.h"
#include "files/patch_text_reader.h"
#include "files/patch_text_writer.h"
#include "files/safe_file.h"
#include "model/bank_operations.h"
#include "platform/form_font.h"
#include "platform/native_path.h"
#include "ui/main/command_guard.h"
#include "ui/main/load_report.h"
#include "ui/main/main_form.h"
#include "ui/main/user_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tonevault {

namespace {

// The table's column order; ColumnCount sizes the header and text arrays in buildContents and
// refresh.
enum Column { MarkColumn, NumberColumn, NameColumn, AuthorColumn, ColumnCount };

QString menuText(const char* caption, const char* shortcut = nullptr) {
    // The shortcut is only shown: the keys go through the window's key
    // handler, as on the main window.
    QString text = QString::fromLatin1(caption);
    if (shortcut)
        text += QLatin1Char('\t') + QString::fromLatin1(shortcut);
    return text;
}

// "Undo Move U03 to U07", or "Undo" alone when there is nothing to undo.
QString stepText(const char* verb, const std::string& label, const char* shortcut) {
    QString text = QString::fromLatin1(verb);
    // An empty label means there is no step, which leaves just the verb and the shortcut.
    if (!label.empty())
        text += QLatin1Char(' ') + QString::fromStdString(label);
    return text + QLatin1Char('\t') + QString::fromLatin1(shortcut);
}

// The local files of a drag, in the order given, as the file system spells
// them (a name that is not UTF-8 must still name its own file).
std::vector<std::string> localFiles(const QMimeData* data) {
    std::vector<std::string> names;
    if (!data)
        return names;
    // URLs that are not local files are skipped, so a drag holding only web links gives an empty
    // list and is refused.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            names.push_back(localFilePath(url).string());
    return names;
}

} // namespace

// The list: rows are slots 1..40. Besides what a table does it moves the
// selected rows when they are dragged with the mouse (within the list only,
// so it needs no drag object and behaves the same on every platform), and
// takes files dropped from a file manager.
class BankTable final : public QTableWidget {
  public:
    // Empty at first: the row numbers' header is hidden before the rows
    // exist, so that it never lays out forty labels nobody sees.
    BankTable(TBankForm& form) : QTableWidget(&form), form_(form) {}

    // The gap (1..41) before the slot at viewport height y.
    int gapAt(int y) const {
        // Gap g lies just above slot g. A y in the upper half of row index 4 (slot 5) gives gap 5,
        // and the lower half gives gap 6.
        if (y < 0)
            return 1;
        const int row = rowAt(y);
        // Below the last row rowAt gives -1, which is taken as the gap after slot 40.
        if (row < 0)
            return SlotCount + 1;
        const QRect r = visualRect(model()->index(row, 0));
        return y < r.center().y() ? row + 1 : row + 2;
    }

    // Zero while no drag is under way, a number no real gap uses.
    int dragGap() const { return dragging_ ? gap_ : 0; }

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Both flags are reset on every press, so a drag interrupted earlier cannot carry over
        // into this one.
        pressed_ = false;
        dragging_ = false;
        const int row = rowAt(e->position().toPoint().y());
        // Only an unmodified left press on an already selected row of a selection of several rows
        // skips the base handler. The base handler would collapse the selection to the pressed row
        // before the drag could begin.
        if (e->button() == Qt::LeftButton && row >= 0 && e->modifiers() == Qt::NoModifier &&
            form_.selectedSlots().size() > 1 && selectionModel()->isRowSelected(row, {})) {
            // A press on a selected block may start its drag: the selection
            // stays until the button is let go without moving.
            pressed_ = true;
            deferredRow_ = row;
            pressPos_ = e->position().toPoint();
            return;
        }
        // Any other press selects normally first. An unmodified left press on a row may then still
        // drag the one row it selected.
        QTableWidget::mousePressEvent(e);
        if (e->button() == Qt::LeftButton && row >= 0 && e->modifiers() == Qt::NoModifier) {
            pressed_ = true;
            deferredRow_ = -1;
            pressPos_ = e->position().toPoint();
        }
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        if (!pressed_) {
            QTableWidget::mouseMoveEvent(e);
            return;
        }
        const QPoint pos = e->position().toPoint();
        // Movement shorter than the platform's drag distance is ignored, so a jittery click does
        // not start a move. Once dragging has begun, every move updates the gap.
        if (!dragging_ && (pos - pressPos_).manhattanLength() < QApplication::startDragDistance())
            return;
        dragging_ = true;
        // Near an edge the list scrolls, so a patch can go anywhere.
        const int edge = verticalHeader()->defaultSectionSize();
        // Each move event scrolls one step, and only while the pointer is within one row height of
        // the top or bottom edge.
        if (pos.y() < edge)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
        else if (pos.y() > viewport()->height() - edge)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
        gap_ = gapAt(pos.y());
        viewport()->update();
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool wasDragging = dragging_;
        const bool wasPressed = pressed_;
        pressed_ = false;
        dragging_ = false;
        // The flags are cleared and the gap line erased before the move runs, whatever the command
        // then does.
        viewport()->update();
        if (wasDragging) {
            // The gap is recomputed from the release point instead of reusing gap_ from the last
            // move.
            const int gap = gapAt(e->position().toPoint().y());
            runCommand([&] { form_.moveSelectionToGap(gap); });
            return;
        }
        // The deferred press never reached the base handler, so the base release handler is
        // skipped as well.
        if (wasPressed && deferredRow_ >= 0) {
            // A click on a selected block without a drag selects that row.
            setCurrentCell(deferredRow_, NumberColumn,
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            deferredRow_ = -1;
            return;
        }
        QTableWidget::mouseReleaseEvent(e);
    }

    void paintEvent(QPaintEvent* e) override {
        QTableWidget::paintEvent(e);
        if (!dragging_)
            return;
        // Where the dragged rows would go: a line in the gap.
        const int row = std::min(gap_, SlotCount) - 1;
        const QRect r = visualRect(model()->index(row, 0));
        const int y = gap_ > SlotCount ? r.bottom() : r.top();
        QPainter p(viewport());
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawLine(0, y, viewport()->width(), y);
    }

    void dragEnterEvent(QDragEnterEvent* e) override { acceptFiles(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { acceptFiles(e); }

    void dropEvent(QDropEvent* e) override {
        const std::vector<std::string> names = localFiles(e->mimeData());
        // The same conditions as acceptFiles: nothing is taken during an edit or without local
        // files.
        if (session().EditMode || names.empty())
            return;
        e->acceptProposedAction();
        // A drop below the last row passes slot 0, which dropFiles replaces with the current
        // patch. Any other row passes its slot number, counted from 1.
        const int row = rowAt(e->position().toPoint().y());
        runCommand([&] { form_.dropFiles(names, row < 0 ? 0 : row + 1); });
    }

  private:
    const Session& session() const { return form_.session_; }

    // Files are taken outside an edit only; what they are is decided when
    // they are dropped.
    void acceptFiles(QDropEvent* e) {
        if (!session().EditMode && !localFiles(e->mimeData()).empty())
            e->acceptProposedAction();
        else
            e->ignore();
    }

    TBankForm& form_;
    bool pressed_ = false;
    bool dragging_ = false;
    int deferredRow_ = -1;
    QPoint pressPos_;
    int gap_ = 0;
};

// Only the window itself is set up here; the table, status line and menu wait for the first
// setVisible(true). askPatchNumber and askFolder are stored function members, called by askSlot
// and ExportClick. Either returns nothing when the dialog is cancelled, and an empty folder also
// counts as cancelled.
TBankForm::TBankForm(Session& session, TMainForm& mainForm, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session_(session), main_(mainForm) {
    setObjectName(QStringLiteral("BankForm"));
    setWindowTitle(QStringLiteral("Bank"));
    setAccessibleName(windowTitle());
    // The same size as BankDesignSize in the window settings.
    resize(340, 520);
    // The panel's label font: already loaded at start-up, so a Bank window
    // shown then adds no typeface of its own (each costs as much to load as
    // the whole list).
    setFont(formFont("Arial", 11, true));
    askPatchNumber = [](QWidget* parent, const QString& question) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, QStringLiteral("Bank"), question,
                                                   QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional(text) : std::nullopt;
    };
    askFolder = [](QWidget* parent) -> std::optional<QString> {
        const QString dir =
            QFileDialog::getExistingDirectory(parent, QStringLiteral("Export as Patch Text Files"));
        return dir.isEmpty() ? std::nullopt : std::optional(dir);
    };
}

TBankForm::~TBankForm() = default;

QTableWidget* TBankForm::list() const {
    return List;
}

void TBankForm::setVisible(bool visible) {
    // Building on the first show means a Bank window that is never shown never creates its 160
    // table items.
    if (visible && !List)
        buildContents();
    QWidget::setVisible(visible);
    // refresh runs after showing because bankChanged skips a hidden window, so a window being
    // reopened may show an old bank.
    if (visible)
        refresh();
}

void TBankForm::setWindowShown(bool shown) {
    setVisible(shown);
    if (shown) {
        // raise and activateWindow also bring an already open window to the front.
        raise();
        activateWindow();
    }
}

void TBankForm::setInputEnabled(bool enabled) {
    setEnabled(enabled);
}

void TBankForm::buildContents() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    List = new BankTable(*this);
    List->setObjectName(QStringLiteral("List1"));
    List->setAccessibleName(QStringLiteral("Bank"));
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setTabKeyNavigation(false);
    List->setWordWrap(false);
    List->verticalHeader()->hide();
    List->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font height plus four pixels. gapAt, the drag's edge scrolling and the
    // gap line all measure against these rows.
    List->verticalHeader()->setDefaultSectionSize(List->fontMetrics().height() + 4);
    List->setColumnCount(ColumnCount);
    // One row per slot; throughout this file row r shows slot r + 1.
    List->setRowCount(SlotCount);
    List->setAcceptDrops(true);
    List->viewport()->setAcceptDrops(true);
    List->setContextMenuPolicy(Qt::CustomContextMenu);
    const char* const headers[ColumnCount] = {"", "Patch", "Name", "Author"};
    const char* const headerNames[ColumnCount] = {"Changed", "Patch", "Name", "Author"};
    for (int c = 0; c < ColumnCount; ++c) {
        auto* item = new QTableWidgetItem(QString::fromLatin1(headers[c]));
        item->setData(Qt::AccessibleTextRole, QString::fromLatin1(headerNames[c]));
        if (c == MarkColumn)
            item->setToolTip(QStringLiteral("Differs from the bank file"));
        List->setHorizontalHeaderItem(c, item);
    }
    // Items are made once and are never editable; refresh only changes their texts and accessible
    // data.
    for (int row = 0; row < SlotCount; ++row)
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c == MarkColumn)
                item->setTextAlignment(Qt::AlignCenter);
            List->setItem(row, c, item);
        }
    QHeaderView* header = List->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionResizeMode(MarkColumn, QHeaderView::Fixed);
    header->resizeSection(MarkColumn, 16);
    header->resizeSection(NumberColumn, 44);
    header->resizeSection(NameColumn, 150);
    header->setStretchLastSection(true);
    // The filter passes the list's key presses to keyPressed, and passes the menu key to the
    // context menu.
    List->installEventFilter(this);
    layout->addWidget(List);

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setAccessibleName(QStringLiteral("Bank file"));
    Status->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    HistoryButton = new QPushButton(QStringLiteral("History..."), this);
    HistoryButton->setObjectName(QStringLiteral("HistoryButton"));
    HistoryButton->setAccessibleName(QStringLiteral("History"));
    HistoryButton->setToolTip(
        QStringLiteral("The banks kept when they were replaced, cleared or closed with unsaved "
                       "changes"));
    HistoryButton->setAccessibleDescription(HistoryButton->toolTip());
    HistoryButton->setAutoDefault(false);
    connect(HistoryButton, &QPushButton::clicked, this, guarded(this, &TBankForm::HistoryClick));
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(Status, 1);
    statusRow->addWidget(HistoryButton);
    layout->addLayout(statusRow);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](QAction*& a, const char* name, const QString& text, auto handler) {
        a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, guarded(this, handler));
    };
    item(MoveUp1, "MoveUp1", menuText("Move Up", "Alt+Up"), &TBankForm::moveSelectionUp);
    item(MoveDown1, "MoveDown1", menuText("Move Down", "Alt+Down"), &TBankForm::moveSelectionDown);
    PopupMenu1->addSeparator();
    item(SwapWith1, "SwapWith1", menuText("Swap With..."), &TBankForm::SwapWithClick);
    item(CopyTo1, "CopyTo1", menuText("Copy To..."), &TBankForm::CopyToClick);
    item(Clear1, "Clear1", menuText("Clear..."), &TBankForm::ClearClick);
    PopupMenu1->addSeparator();
    item(Export1, "Export1", menuText("Export as Patch Text Files..."), &TBankForm::ExportClick);
    PopupMenu1->addSeparator();
    item(Undo1, "Undo1", menuText("Undo", "Ctrl+Z"), &TBankForm::UndoClick);
    item(Redo1, "Redo1", menuText("Redo", "Ctrl+Shift+Z"), &TBankForm::RedoClick);
    PopupMenu1->addSeparator();
    item(History1, "History1", menuText("History..."), &TBankForm::HistoryClick);

    connect(List, &QWidget::customContextMenuRequested, this,
            guarded([this](const QPoint& pos) { PopupMenu1Popup(pos); }));
    connect(List, &QTableWidget::currentCellChanged, this,
            guarded([this](int row, int, int, int) { currentRowChanged(row); }));
}

void TBankForm::moveSelectionUp() {
    moveSelection(-1);
}

void TBankForm::moveSelectionDown() {
    moveSelection(+1);
}

// Rows become slot numbers (row + 1), sorted ascending whatever order the selection model reports
// them in. The list is empty before the table is built.
std::vector<int> TBankForm::selectedSlots() const {
    std::vector<int> chosen;
    if (!List)
        return chosen;
    for (const QModelIndex& index : List->selectionModel()->selectedRows())
        chosen.push_back(index.row() + 1);
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// Redraws what differs from what is shown: the rows whose texts or mark
// changed, the status line, the selection and whether the list takes input.
void TBankForm::bankChanged() {
    if (List && isVisible())
        refresh();
}

void TBankForm::refresh() {
    // updating_ keeps the setCurrentCell calls below from reaching currentRowChanged and browsing.
    updating_ = true;
    const BankBaseline& baseline = main_.baseline();
    for (int slot = 1; slot <= SlotCount; ++slot) {
        BankRow row = bankRow(session_, baseline, slot);
        auto& shown = shown_[static_cast<std::size_t>(slot - 1)];
        // A row equal to its cached shown_ entry is skipped, so an unchanged bank costs no item
        // updates.
        if (shown == row)
            continue;
        const int r = slot - 1;
        const QString texts[ColumnCount] = {
            row.changed ? QStringLiteral("*") : QString(), QString::fromStdString(row.number),
            QString::fromStdString(row.name), QString::fromStdString(row.author)};
        for (int c = 0; c < ColumnCount; ++c) {
            QTableWidgetItem* item = List->item(r, c);
            if (item->text() != texts[c])
                item->setText(texts[c]);
        }
        // A screen reader hears the mark as a word.
        List->item(r, MarkColumn)
            ->setData(Qt::AccessibleTextRole,
                      row.changed ? QStringLiteral("changed") : QStringLiteral("unchanged"));
        shown = std::move(row);
    }

    const std::filesystem::path& file = baseline.file();
    // The status text gets only the bank file's name, and the tooltip shows the full path.
    // statusShown_ avoids setting the same text again.
    const QString status = QString::fromStdString(
        bankStatusText(file.empty() ? std::string() : qtFileName(file.filename()).toStdString(),
                       baseline.differs(session_)));
    if (status != statusShown_) {
        statusShown_ = status;
        Status->setText(status);
        Status->setToolTip(file.empty() ? QString() : qtFileName(file));
    }

    // The current slot is selected; a selection that holds it stays.
    const int current = session_.CurrentPatch - 1;
    // With slots 3-5 selected and current patch 4, only the current cell moves and the selection
    // stays. With current patch 9, the selection collapses to row 9.
    if (!List->selectionModel()->isRowSelected(current, {}))
        List->setCurrentCell(current, NumberColumn,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else if (List->currentRow() != current)
        List->setCurrentCell(current, NumberColumn, QItemSelectionModel::NoUpdate);
    // During an edit the current patch cannot change, so the list is shut.
    if (List->isEnabled() == session_.EditMode)
        List->setEnabled(!session_.EditMode);
    updating_ = false;
}

void TBankForm::selectBlock(SlotBlock block, int current) {
    updating_ = true;
    List->clearSelection();
    // The current cell is set with NoUpdate before the range is selected. The selection is then
    // exactly the block, while the current row may lie anywhere in it.
    List->setCurrentCell(current - 1, NumberColumn, QItemSelectionModel::NoUpdate);
    List->setRangeSelected(
        QTableWidgetSelectionRange(block.first - 1, 0, block.last - 1, ColumnCount - 1), true);
    updating_ = false;
}

// Choosing a row browses there, as Value Up/Down would.
void TBankForm::currentRowChanged(int row) {
    // Changes made by refresh or selectBlock do not browse, and neither does the -1 row reported
    // when no cell is current.
    if (updating_ || row < 0)
        return;
    main_.browseTo(row + 1);
}

void TBankForm::moveSelection(int direction) {
    const std::optional<SlotBlock> block = selectedBlock(selectedSlots());
    if (!block || session_.EditMode)
        return;
    if (const std::optional<int> to = stepTarget(*block, direction))
        moveSelectionToGap(direction < 0 ? *to : block->last + 2);
}

void TBankForm::moveSelectionToGap(int gap) {
    const std::optional<SlotBlock> block = selectedBlock(selectedSlots());
    if (!block || session_.EditMode)
        return;
    const std::optional<int> to = dropTarget(*block, gap);
    // Without a target from dropTarget the bank is left unchanged and nothing is recorded.
    if (!to)
        return;
    const SlotBlock b = *block;
    // The move and the new current patch are set inside changeBank, with moveLabel as the undo
    // text. slotAfterBlockMove follows the current patch to where its slot went.
    main_.changeBank(
        [&](Session& s) {
            moveBlock(s.bank, b.first, b.last, *to);
            s.CurrentPatch =
                static_cast<std::uint8_t>(slotAfterBlockMove(b.first, b.last, *to, s.CurrentPatch));
        },
        moveLabel(b.first, b.last, *to));
    // The moved block is selected again at its new slots; three patches moved to 7 select 7-9.
    selectBlock({*to, *to + b.count() - 1}, session_.CurrentPatch);
}

// A cancelled dialog returns nothing silently. Text that parsePatchNumber rejects shows an error
// and also returns nothing.
std::optional<int> TBankForm::askSlot(const QString& question) {
    const std::optional<QString> typed = askPatchNumber(this, question);
    if (!typed)
        return std::nullopt;
    const std::optional<int> slot = parsePatchNumber(typed->toStdString());
    if (!slot)
        main_.dialogs().showError(this, QStringLiteral("Invalid patch number"));
    return slot;
}

void TBankForm::SwapWithClick() {
    const std::vector<int> chosen = selectedSlots();
    // Only a single selected slot can be swapped, and swapping a slot with itself changes nothing.
    if (chosen.size() != 1 || session_.EditMode)
        return;
    const int a = chosen.front();
    const std::optional<int> b =
        askSlot(QStringLiteral("Swap %1 with:").arg(QString::fromStdString(slotLabel(a))));
    if (!b || *b == a)
        return;
    main_.changeBank(
        [&](Session& s) {
            swapPatches(s.bank, a, *b);
            if (s.CurrentPatch == a)
                s.CurrentPatch = static_cast<std::uint8_t>(*b); // the patch is followed
        },
        swapLabel(a, *b));
}

// One row, or a block of adjacent rows onto the slots from the one named.
void TBankForm::CopyToClick() {
    const std::optional<SlotBlock> block = selectedBlock(selectedSlots());
    if (!block || session_.EditMode)
        return;
    const SlotBlock b = *block;
    const QString what = QString::fromStdString(
        b.count() == 1 ? slotLabel(b.first) : slotLabel(b.first) + "-" + slotLabel(b.last));
    const std::optional<int> to = askSlot(QStringLiteral("Copy %1 to:").arg(what));
    if (!to)
        return;
    // The whole block must fit. Three patches copied to slot 39 would need slot 41, so an error is
    // shown and nothing is copied.
    if (*to + b.count() - 1 > SlotCount) {
        main_.dialogs().showError(this, QStringLiteral("%1 patches do not fit from %2 on")
                                            .arg(b.count())
                                            .arg(QString::fromStdString(slotLabel(*to))));
        return;
    }
    // Copying leaves the current patch where it is.
    main_.changeBank([&](Session& s) { copyBlock(s.bank, b.first, b.last, *to); },
                     b.count() == 1 ? copyLabel(b.first, *to) : copyLabel(b.first, b.last, *to));
}

// Works on any selection, adjacent or not. The undo label names a range only when selectedBlock
// finds one, and a count otherwise.
void TBankForm::ClearClick() {
    const std::vector<int> chosen = selectedSlots();
    if (chosen.empty() || session_.EditMode)
        return;
    const std::optional<SlotBlock> block = selectedBlock(chosen);
    const QString question =
        chosen.size() == 1 ? QStringLiteral("Are you sure you want to delete this patch?")
                           : QStringLiteral("Are you sure you want to delete these %1 patches?")
                                 .arg(chosen.size());
    if (!main_.dialogs().confirm(this, question))
        return;
    const std::string label = block ? clearLabel(block->first, block->last)
                                    : "Clear " + std::to_string(chosen.size()) + " patches";
    main_.changeBank(
        [&](Session& s) {
            for (int slot : chosen)
                clearPatch(s.bank, slot);
        },
        label);
}

// One patch text file per selected slot, named by its patch number as
// tonevault-cli's unpack names them, all written or none.
void TBankForm::ExportClick() {
    const std::vector<int> chosen = selectedSlots();
    // Export is also available during an edit; it reads each slot through settledRecord and does
    // not change the bank.
    if (chosen.empty())
        return;
    const std::optional<QString> folder = askFolder(this);
    if (!folder)
        return;
    const std::filesystem::path dir = nativePath(*folder);
    std::vector<FileContent> files;
    QStringList existing;
    for (int slot : chosen) {
        // Each file is named by patchNumberName plus ".kt9" and holds the settled record of its
        // slot.
        const std::filesystem::path path = dir / (std::string(patchNumberName(slot)) + ".kt9");
        files.push_back({path, patchText(settledRecord(session_, slot))});
        // Names that already exist are gathered first, so a single confirmation covers all of
        // them. Declining writes nothing.
        if (QFileInfo::exists(qtFileName(path)))
            existing << qtFileName(path.filename());
    }
    if (!existing.isEmpty() &&
        !main_.dialogs().confirm(
            this, QStringLiteral("%1 already exist in %2.\nDo you want to replace them?")
                      .arg(existing.join(QStringLiteral(", ")), *folder)))
        return;
    writeFilesAtomically(files);
}

void TBankForm::UndoClick() {
    main_.undoBankStep();
}

void TBankForm::RedoClick() {
    main_.redoBankStep();
}

void TBankForm::HistoryClick() {
    main_.HistoryClick();
}

// Patch text files go into the slot dropped on and the ones after it, each
// read as Open reads one, with its load report; a bank file alone opens the
// bank. The whole drop is one undo step.
void TBankForm::dropFiles(const std::vector<std::string>& names, int slot) {
    if (session_.EditMode || names.empty())
        return;
    // A slot below 1, as from a drop under the last row, falls back to the current patch.
    const DropPlan plan = planDrop(names, slot < 1 ? session_.CurrentPatch : slot);
    // When planDrop picks a bank file, that file is opened and no patch is read.
    if (plan.bank) {
        main_.openDroppedFile(std::filesystem::path(*plan.bank));
        return;
    }
    if (plan.patches.empty())
        return;
    const int first = plan.firstSlot;
    const int last = first + static_cast<int>(plan.patches.size()) - 1;
    const std::string firstName =
        qtFileName(std::filesystem::path(plan.patches.front()).filename()).toStdString();
    const bool several = plan.patches.size() > 1;
    main_.changeBank(
        [&](Session& s) {
            const int current = s.CurrentPatch;
            int target = first;
            try {
                for (const std::string& name : plan.patches) {
                    const std::filesystem::path path(name);
                    // ReadPatchText reads into the current slot, so each target slot is made
                    // current in turn.
                    s.CurrentPatch = static_cast<std::uint8_t>(target++);
                    ReadPatchText(path, s, [&](const LoadReport& report) {
                        QString text = QString::fromStdString(report.text());
                        // With several files, each report starts with the name of its file.
                        if (several)
                            text = qtFileName(path.filename()) + QLatin1Char('\n') + text;
                        main_.dialogs().showInformation(this, text, loadReportDetails(report));
                    });
                }
            } catch (...) {
                // On a failed read the original current patch is restored before the exception
                // goes on to changeBank.
                s.CurrentPatch = static_cast<std::uint8_t>(current);
                throw;
            }
            s.CurrentPatch = static_cast<std::uint8_t>(current);
        },
        dropLabel(firstName, static_cast<int>(plan.patches.size()), first, last));
    // Files that planDrop could not place are reported after the step, as a count.
    if (plan.leftOut > 0)
        main_.dialogs().showInformation(
            this,
            QStringLiteral("%1 of the files found no slot below U94 and were not read.")
                .arg(plan.leftOut),
            {});
}

void TBankForm::PopupMenu1Popup(const QPoint& pos) {
    if (!List || session_.EditMode)
        return;
    const std::vector<int> chosen = selectedSlots();
    const std::optional<SlotBlock> block = selectedBlock(chosen);
    // Enablement is worked out again on each popup. Swap With needs exactly one slot, Copy To an
    // adjacent block, and Move Up or Down a block that stepTarget can still move.
    MoveUp1->setEnabled(block && stepTarget(*block, -1));
    MoveDown1->setEnabled(block && stepTarget(*block, +1));
    SwapWith1->setEnabled(chosen.size() == 1);
    CopyTo1->setEnabled(block.has_value());
    Clear1->setEnabled(!chosen.empty());
    Export1->setEnabled(!chosen.empty());
    BankHistory& history = main_.history();
    Undo1->setEnabled(history.canUndo());
    // The Undo and Redo texts carry the history's step labels, for example "Undo Move U03 to U07".
    Undo1->setText(stepText("Undo", history.undoLabel(), "Ctrl+Z"));
    Redo1->setEnabled(history.canRedo());
    Redo1->setText(stepText("Redo", history.redoLabel(), "Ctrl+Shift+Z"));
    PopupMenu1->popup(List->viewport()->mapToGlobal(pos));
}

bool TBankForm::keyPressed(int key, Qt::KeyboardModifiers modifiers) {
    // Only Shift, Control and Alt count, so a keypad flag does not stop Alt+Up from working.
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::AltModifier && key == Qt::Key_Up)
        moveSelection(-1);
    else if (mods == Qt::AltModifier && key == Qt::Key_Down)
        moveSelection(+1);
    else if (mods == Qt::ControlModifier && key == Qt::Key_Z)
        UndoClick();
    else if ((mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Z) ||
             (mods == Qt::ControlModifier && key == Qt::Key_Y))
        RedoClick();
    else if (mods == Qt::ControlModifier && key == Qt::Key_B)
        main_.BankList1Click();
    else
        return false;
    return true;
}

bool TBankForm::eventFilter(QObject* watched, QEvent* event) {
    // The menu key (the mouse's menu comes through the viewport): the menu
    // opens at the current row.
    if (watched == List && event->type() == QEvent::ContextMenu) {
        const QRect row = List->visualRect(List->currentIndex());
        // A menu key pressed with no current row opens the menu at the viewport's corner.
        runCommand([&] { PopupMenu1Popup(row.isValid() ? row.center() : QPoint(0, 0)); });
        return true;
    }
    if (watched == List && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool handled = false;
        runCommand([&] { handled = keyPressed(key->key(), key->modifiers()); });
        // The key is consumed only when keyPressed handled it.
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

void TBankForm::closeEvent(QCloseEvent* event) {
    // A disabled window takes no input, its close box included.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    event->accept(); // hidden, not destroyed
}

} // namespace tonevault
