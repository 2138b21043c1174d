#include "main_form.h"

#include "bank_safety_net.h"
#include "command_guard.h"
#include "copy_form.h"
#include "editing/bank_steps.h"
#include "editing/window_rules.h"
#include "files/bank_file.h"
#include "files/file_error.h"
#include "files/file_lock.h"
#include "files/patch_text_reader.h"
#include "files/patch_text_writer.h"
#include "files/text_ops.h"
#include "history_dialog.h"
#include "load_report.h"
#include "model/bank_operations.h"
#include "model/display_tables.h"
#include "model/windows1252.h"
#include "platform/form_font.h"
#include "platform/native_path.h"
#include "platform/window_hints.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

namespace tonevault {

namespace {

constexpr int BankFilter = 1;

Key keyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_PageUp:
        return Key::PageUp;
    case Qt::Key_PageDown:
        return Key::PageDown;
    case Qt::Key_End:
        return Key::End;
    case Qt::Key_Home:
        return Key::Home;
    case Qt::Key_Left:
        return Key::Left;
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Right:
        return Key::Right;
    case Qt::Key_Down:
        return Key::Down;
    case Qt::Key_Insert:
        return Key::Insert;
    case Qt::Key_Delete:
        return Key::Delete;
    case Qt::Key_B:
        return Key::B;
    case Qt::Key_C:
        return Key::C;
    case Qt::Key_E:
        return Key::E;
    case Qt::Key_O:
        return Key::O;
    case Qt::Key_S:
        return Key::S;
    default:
        return Key::Other;
    }
}

// What a failed start-up step's message box says, as for any failed command.
QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

MainFormHooks& MainFormHooks::none() {
    static struct : MainFormHooks {
    } hooks;
    return hooks;
}

TMainForm::TMainForm(Session& session, UserDialogs& dialogs, MainFormHooks& hooks, QWidget* parent)
    : QWidget(parent, windowFlagsFor(WindowRole::FixedMain)), session_(session), dialogs_(dialogs),
      hooks_(hooks), editor_(session),
      OpenDialog1{FileDialogState::Kind::Open, QStringLiteral("Open Patch/Bank"), {}, {}, 1},
      SaveDialog1{FileDialogState::Kind::Save, QStringLiteral("Save Patch/Bank"), {}, {}, 1} {
    // ".kt9" first: it is the extension a patch text file gets by default.
    const QStringList filters{QStringLiteral("KT-9 Bank (*.ktb)"),
                              QStringLiteral("KT-9 Patch (*.kt9 *.kt8)")};
    OpenDialog1.filters = filters;
    SaveDialog1.filters = filters;

    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tonevault"));
    setFixedSize(334, 170);
    applyWindowRole(*this, WindowRole::FixedMain);
    move(409, 147);
    setFont(formFont("Arial", 11));
    // The window keeps the keyboard focus itself so that keys reach its key
    // handler; nothing on it takes the focus away.
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);

    const QFont labelFont = formFont("Arial", 11, true);
    const QFont captionFont = formFont("Arial", 12, true, true);
    buildTopStrip(captionFont);
    buildLabels(labelFont);
    buildPanel(captionFont);
    buildFileMenu();
    FormCreate();

    CopyForm =
        std::make_unique<TCopyForm>(session_, dialogs_, static_cast<CopyDialogOwner&>(*this));
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
    session_.reset();

    showPatchNumber();

    // A failing start-up step ends as any failed command does, and the
    // window is still created; its message goes to the window's own dialogs.
    const CommandErrorHandler shown = [this](const std::exception_ptr& error) {
        dialogs_.showError(nullptr, errorText(error));
    };
    runCommand([this] { hooks_.readSettings(); }, shown);
    Showpatchloadinginfo1->setChecked(session_.ShowLoadInfo);
    runCommand([this] { hooks_.handleStartupArgument(*this); }, shown);
    // What start-up read is where undo begins.
    history_.reset(session_);
}

void TMainForm::showPatchNumber() {
    const QPixmap& picture = ImageList1.picture(session_.CurrentPatch);
    if (!picture.isNull())
        Image1->setPixmap(picture);
    describePatch();
}

void TMainForm::describePatch() {
    // The dim segments say nothing to a screen reader, nor to everyone who
    // cannot read them: the picture also tells the patch number and name.
    const std::string name = utf8FromCp1252(session_.current().Name.text());
    const std::string_view number = patchNumberName(session_.CurrentPatch);
    const QString description =
        (QLatin1Char('U') +
         QString::fromLatin1(number.data(), static_cast<qsizetype>(number.size())) +
         QLatin1Char(' ') + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))
            .trimmed();
    if (Image1->accessibleDescription() != description)
        Image1->setAccessibleDescription(description);
}

ValueBox* TMainForm::valueBox(int column, int row) const {
    return grid_->box(column, row);
}

void TMainForm::RefreshPanel() {
    const PatchRecord& rec = session_.current();
    // A load, a copy or a Store can change the name without a browse.
    describePatch();
    grid_->showRecord(rec);
    const PanelTargets targets = panelTargets(session_);
    if (targets.fillInfo)
        InfoForm->fill(rec);
    if (targets.repaintEq)
        EQForm->repaintCurve();
}

void TMainForm::SelectCell(int column, int row) const {
    grid_->highlight(column, row);
}

// What a command changed, redrawn in the order the edit's steps need: the
// mode's controls, the highlight, the picture, then the panel.
void TMainForm::redraw(const Redraw& r) {
    if (r.editMode) {
        FileButton->setEnabled(!session_.EditMode);
        // An edit starts from the record's texts, shown or not, so that
        // what is typed during it (and survives its value steps) belongs to
        // this patch; cancel and Store refill the boxes through RefreshPanel
        // once the edit is over.
        if (session_.EditMode)
            InfoForm->fill(session_.current());
        InfoForm->setEditable(session_.EditMode);
    }
    if (r.highlight) {
        if (session_.EditMode)
            SelectCell(session_.SelColumn, session_.SelRow);
        else
            SelectCell(0, 0);
    }
    if (r.patchNumber)
        showPatchNumber();
    if (r.panel)
        RefreshPanel();
    // A value step is neither: the Bank window's rows show the bank between
    // commands and need nothing then.
    if (r.patchNumber || r.editMode)
        bankWindowFollows();
}

void TMainForm::ValueUpButtonClick() {
    redraw(editor_.valueUp());
}

void TMainForm::ValueDownButtonClick() {
    redraw(editor_.valueDown());
}

void TMainForm::EditButtonClick() {
    redraw(editor_.edit());
}

void TMainForm::StoreButtonClick() {
    redraw(editor_.store([this](PatchRecord& rec) { takeInfoTexts(rec); }));
    bankChanged(storeLabel(session_.CurrentPatch));
}

// Store's text step: the Info window's boxes as typed and its memo's lines as
// it displays them; without an Info window the record keeps its texts.
void TMainForm::takeInfoTexts(PatchRecord& rec) const {
    if (const std::optional<InfoTexts> t = InfoForm->typedTexts())
        storeInfoTexts(rec, t->name, t->author, t->email, t->lines);
}

void TMainForm::ParamLeftButtonClick() {
    redraw(editor_.move(Move::Left));
}

void TMainForm::ParamRightButtonClick() {
    redraw(editor_.move(Move::Right));
}

void TMainForm::ParamUpButtonClick() {
    redraw(editor_.move(Move::Up));
}

void TMainForm::ParamDownButtonClick() {
    redraw(editor_.move(Move::Down));
}

// During an edit RefreshPanel leaves the Info window's boxes as they are:
// they were filled when the edit began, so what was typed before the window
// was hidden is still there.
void TMainForm::InfoButtonClick() {
    toggle(Companion::Info, *InfoForm);
}

void TMainForm::EQButtonClick() {
    toggle(Companion::Eq, *EQForm);
}

void TMainForm::toggle(Companion which, CompanionWindow& window) {
    const CompanionToggle t = toggleCompanion(session_, which);
    window.setWindowShown(t.shown);
    if (t.refreshPanel)
        RefreshPanel();
}

void TMainForm::FileButtonClick() {
    const QRect outer = frameGeometry();
    PopupMenu1->popup(QPoint(outer.left() + 218, outer.top() + 60));
}

void TMainForm::Exit1Click() {
    if (!fileCommandAllowed(session_, FileCommand::Exit))
        return;
    close();
}

// Open and Save: the dialog's filter, never the file's name or contents,
// decides between a bank and a patch text file. An I/O error ends the command
// where it happens and reaches the application's error handler; the other
// dialog is primed only after success.
void TMainForm::LoadBank_PatchClick() {
    if (!fileCommandAllowed(session_, FileCommand::Open))
        return;
    const std::optional<QString> chosen = dialogs_.runFileDialog(this, OpenDialog1);
    if (!chosen)
        return;
    const std::filesystem::path path = nativePath(*chosen);
    if (OpenDialog1.filterIndex == BankFilter) {
        LoadBankFile(path, session_.bank);
        bankFileOpened(path);
    } else {
        ReadPatchText(path, session_,
                      [this](const LoadReport& report) { showLoadReport(dialogs_, this, report); });
    }
    SaveDialog1.fileName = OpenDialog1.fileName;
    SaveDialog1.filterIndex = OpenDialog1.filterIndex;
    RefreshPanel();
    bankChanged(openLabel(QFileInfo(*chosen).fileName().toStdString()));
}

void TMainForm::SaveBank_PatchClick() {
    if (!fileCommandAllowed(session_, FileCommand::Save))
        return;
    const std::optional<QString> chosen = dialogs_.runFileDialog(this, SaveDialog1);
    if (!chosen)
        return;
    const bool bank = SaveDialog1.filterIndex == BankFilter;
    const QString name =
        *chosen + QString::fromStdString(savedExtension(chosen->toStdString(), bank));
    // The dialog asked about the name as chosen; a name we extended gets the
    // same question before an existing file is replaced.
    if (name != *chosen && QFileInfo::exists(name) &&
        !dialogs_.confirm(this, tr("%1 already exists.\nDo you want to replace it?")
                                    .arg(QDir::toNativeSeparators(name))))
        return;
    const std::filesystem::path path = nativePath(name);
    // Never in the middle of a tonevault-cli command that rewrites the file.
    const WriteLock lock = lockForWriting(path);
    if (bank) {
        SaveBankFile(path, session_.bank);
        bankFileSaved(path);
    } else
        WritePatchText(path, session_.current());
    OpenDialog1.fileName = SaveDialog1.fileName;
    OpenDialog1.filterIndex = SaveDialog1.filterIndex;
}

void TMainForm::RegisterFiletypes1Click() {
    hooks_.registerFiletypes();
}

void TMainForm::UnregisterFiletypes1Click() {
    hooks_.unregisterFiletypes();
}

namespace {

// The first local file of a drag, when its name is one the window opens.
std::filesystem::path droppedFile(const QMimeData* data) {
    if (!data)
        return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const std::filesystem::path name = localFilePath(url);
        const std::string bytes = pathText(name);
        return namesPatchText(bytes) || namesBank(bytes) ? name : std::filesystem::path();
    }
    return {};
}

} // namespace

// A file dropped on the window opens as one named at start-up does; during
// an edit the window takes no drops, as it takes no Open.
void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (fileCommandAllowed(session_, FileCommand::Open) && !droppedFile(event->mimeData()).empty())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const std::filesystem::path name = droppedFile(event->mimeData());
    if (!fileCommandAllowed(session_, FileCommand::Open) || name.empty())
        return;
    event->acceptProposedAction();
    runCommand([&] {
        hooks_.openDroppedFile(*this, name);
        RefreshPanel();
    });
}

// Copy and the two Clear commands change whole slots without an edit; they
// are reached only through the File menu and Ctrl+C, which an edit shuts off.
void TMainForm::CopyPatch1Click() {
    if (!fileCommandAllowed(session_, FileCommand::Copy))
        return;
    CopyForm->openAt(this, frameGeometry().topLeft() + QPoint(112, 66));
}

void TMainForm::Patch1Click() {
    if (dialogs_.confirm(this, QStringLiteral("Are you sure you want to delete this patch?")))
        clearPatch(session_.bank, session_.CurrentPatch);
    RefreshPanel();
    bankChanged(clearLabel(session_.CurrentPatch));
}

void TMainForm::Bank1Click() {
    if (dialogs_.confirm(this, QStringLiteral("Are you sure you want to delete all patches?"))) {
        keepBank(HistoryReason::Cleared);
        clearBank(session_.bank);
    }
    RefreshPanel();
    bankChanged(ClearBankLabel);
}

// About is open only while the main window, and with it the File menu, is
// disabled, so it cannot be opened twice.
void TMainForm::About1Click() {
    AboutForm->open(*this);
}

// About and Copy keep the other windows from input through one rule
// (OwnerBlock), which tells the window here.
void TMainForm::dialogOpened() {
    setInputWindowsEnabled(false);
}

void TMainForm::dialogClosed() {
    runCommand([this] {
        setInputWindowsEnabled(true);
        activateWindow();
    });
}

void TMainForm::copied(int from, int to) {
    RefreshPanel();
    bankChanged(copyLabel(from, to));
}

// A window not given keeps doing nothing.
void TMainForm::setCompanionWindows(InfoWindow* info, EqWindow* eq, AboutWindow* about) {
    InfoForm = info ? info : &InfoWindow::none();
    EQForm = eq ? eq : &EqWindow::none();
    AboutForm = about ? about : &AboutWindow::none();
}

// One helper for About and Copy. Disabling the main window disables the Info
// and EQ windows with it, as its children; each is also disabled on its own,
// so that it stays disabled, and ignores its close box, until the dialog
// closes.
void TMainForm::setInputWindowsEnabled(bool enabled) {
    setEnabled(enabled);
    EQForm->setInputEnabled(enabled);
    InfoForm->setInputEnabled(enabled);
    BankForm->setInputEnabled(enabled);
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        runCommand([this] { RefreshPanel(); });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    runCommand([this] { hooks_.storeSettings(); });
    // A clean close: the bank is kept when it has unsaved changes, and the
    // recovery copy goes.
    if (safetyNet_)
        runCommand([this] {
            safetyNet_->close(history_.present(), baseline_.file(), presentUnsaved());
            showHistoryFailure();
        });
    if (HistoryForm)
        HistoryForm->close();
    event->accept();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    runCommand([&] { FormKeyDown(event->key(), event->modifiers()); });
}

// Each key press performs its action once, in the order the keys came.
void TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const Modifiers held{.shift = modifiers.testFlag(Qt::ShiftModifier),
                         .ctrl = modifiers.testFlag(Qt::ControlModifier),
                         .alt = modifiers.testFlag(Qt::AltModifier)};
    const std::optional<KeyAction> action = keyAction(keyOf(key), held, session_.EditMode);
    if (!action)
        return;
    for (int i = 0; i < action->times; ++i)
        run(action->command);
}

void TMainForm::run(Command command) {
    switch (command) {
    case Command::ValueUp:
        return ValueUpButtonClick();
    case Command::ValueDown:
        return ValueDownButtonClick();
    case Command::ParamLeft:
        return ParamLeftButtonClick();
    case Command::ParamUp:
        return ParamUpButtonClick();
    case Command::ParamRight:
        return ParamRightButtonClick();
    case Command::ParamDown:
        return ParamDownButtonClick();
    case Command::Maximum:
        return redraw(editor_.setSelectedTo(Extreme::Maximum));
    case Command::Minimum:
        return redraw(editor_.setSelectedTo(Extreme::Minimum));
    case Command::Copy:
        return CopyPatch1Click();
    case Command::Edit:
        return EditButtonClick();
    case Command::Open:
        return LoadBank_PatchClick();
    case Command::Save:
        return SaveBank_PatchClick();
    case Command::Store:
        return StoreButtonClick();
    case Command::BankList:
        return BankList1Click();
    }
}

void TMainForm::cellClicked(int column, int row) {
    redraw(editor_.select(column, row));
}

} // namespace tonevault
