// The real dialogs, where their behaviour is the program's own choice.
#include "app/named_file.h"
#include "fake_dialogs.h"
#include "files/bank_file.h"
#include "platform/native_path.h"
#include "qt_print.h"
#include "settings/startup_argument.h"
#include "ui/main/main_form.h"
#include "ui/main/user_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <functional>
#include <system_error>

namespace tonevault {
FakeDialogs& applicationDialogs();
}

using namespace tonevault;

// The real question box: Enter answers No.
TEST(QtDialogsTest, ConfirmationsDefaultToNo) {
    QtDialogs real;
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->findChild<QPushButton*>() != nullptr);
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(real.confirm(nullptr, "Are you sure you want to delete this patch?"));
}

// Qt's own save dialog puts the new filter's first pattern in place of the
// typed suffix; a suffix the chosen filter accepts stays as typed.
TEST(QtDialogsTest, TheSaveDialogKeepsATypedSuffixTheFilterAccepts) {
    FileDialogState state{FileDialogState::Kind::Save,
                          "Save Patch/Bank",
                          {"KT-9 Bank (*.ktb)", "KT-9 Patch (*.kt9 *.kt8)"},
                          {},
                          1};
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    setUpFileDialog(dialog, state);
    dialog.show();
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    auto* type = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_TRUE(name && type);

    auto choose = [&](int index) {
        QTest::keyClick(type, index == 1 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(type->currentIndex(), index);
    };
    struct Case {
        const char* typed;
        int from;
        int to;
        const char* shown;
    } cases[] = {
        {"lead.kt9", 0, 1, "lead.kt9"},
        {"lead.kt8", 0, 1, "lead.kt8"},
        {"lead.ktb", 1, 0, "lead.ktb"},
        {"lead.kt9", 1, 0, "lead.ktb"}, // a suffix the bank filter does not take
        {"lead.txt", 0, 1, "lead.kt9"},
        {"lead", 0, 1, "lead"},
    };
    for (const Case& c : cases) {
        if (type->currentIndex() != c.from)
            choose(c.from);
        name->setText(QString::fromLatin1(c.typed));
        choose(c.to);
        EXPECT_EQ(name->text(), c.shown) << c.typed;
    }
    dialog.reject();
}

namespace {

// Runs `act` on the file dialog once it is open and waiting for the user.
void whenFileDialogOpens(const std::function<void(QFileDialog&)>& act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no file dialog";
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Types a name into the file dialog's name box, in place of what it holds,
// and presses Enter, as a user does.
void typeAndEnter(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

const QStringList Filters{"KT-9 Bank (*.ktb)", "KT-9 Patch (*.kt9 *.kt8)"};

} // namespace

// The open dialog lists the filter's files, yet opens a file it does not
// list (a patch saved as "lead.txt") and lets a missing name through to the
// reader.
TEST(QtDialogsTest, TheOpenDialogTakesAnyTypedNameAndListsTheFiltersFiles) {
    QTemporaryDir dir;
    writeFile(dir.filePath("a.kt9"), "x");
    writeFile(dir.filePath("lead.txt"), "x");
    QtDialogs real;
    bool openEnabled = false;
    for (const char* typed : {"lead.txt", "missing.kt9"}) {
        SCOPED_TRACE(typed);
        FileDialogState state{FileDialogState::Kind::Open, "Open Patch/Bank", Filters,
                              dir.filePath("a.kt9"), 2};
        whenFileDialogOpens([&](QFileDialog& dialog) {
            auto* model = dialog.findChild<QFileSystemModel*>();
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->nameFilters(), QStringList({"*.kt9", "*.kt8"}));
            EXPECT_FALSE(model->nameFilterDisables()) << "other files are not listed";
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QObject::connect(
                dialog.findChild<QLineEdit*>("fileNameEdit"), &QLineEdit::textChanged,
                [&] { openEnabled = buttons->button(QDialogButtonBox::Open)->isEnabled(); });
            typeAndEnter(dialog, typed);
        });
        EXPECT_EQ(real.runFileDialog(nullptr, state), dir.filePath(typed));
        EXPECT_TRUE(openEnabled) << "the Open button takes the typed name";
    }
}

// A missing name typed into the real dialog reaches the reader, whose
// message names the file and the reason.
TEST(QtDialogsTest, AMissingNameTypedIntoOpenReachesTheReadersMessage) {
    QTemporaryDir dir;
    Session session;
    QtDialogs real;
    TMainForm form(session, real);
    form.show();
    applicationDialogs().errors.clear();
    whenFileDialogOpens(
        [&](QFileDialog& dialog) { typeAndEnter(dialog, dir.filePath("missing.kt9")); });
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(applicationDialogs().errors.size(), 1);
    EXPECT_EQ(applicationDialogs().errors[0],
              QString::fromStdString(std::generic_category().message(ENOENT)) + ": " +
                  dir.filePath("missing.kt9"));
}

// A name in a folder that does not exist keeps the save dialog open with a
// message, the name as typed, so that only the folder needs correcting.
TEST(QtDialogsTest, TheSaveDialogStaysOpenForAFolderThatDoesNotExist) {
    QTemporaryDir dir;
    writeFile(dir.filePath("file"), "x");
    QtDialogs real;
    FileDialogState state{FileDialogState::Kind::Save, "Save Patch/Bank", Filters,
                          dir.filePath("live.ktb"), 1};
    QStringList messages;
    whenFileDialogOpens([&](QFileDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
        for (const char* typed : {"no such folder/live.ktb", "file/live.ktb"}) {
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr) << "no message";
                messages << box->text();
                box->accept();
            });
            typeAndEnter(dialog, typed);
            EXPECT_TRUE(dialog.isVisible()) << typed;
            EXPECT_EQ(edit->text(), typed);
        }
        typeAndEnter(dialog, "live.ktb");
    });
    EXPECT_EQ(real.runFileDialog(nullptr, state), dir.filePath("live.ktb"));
    EXPECT_EQ(messages, QStringList({"The folder " + dir.filePath("no such folder") +
                                         " does not exist.\nCorrect its name, or choose a "
                                         "folder that exists.",
                                     dir.filePath("file") +
                                         " is not a folder.\nChoose a folder to save in."}));
}

// A relative name on the command line is the file in the folder the program
// started in: Save proposes that folder, even after the working folder moved.
TEST(QtDialogsTest, SaveProposesTheFolderOfARelativeStartupArgument) {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    Bank bank;
    bank.clearAll();
    QDir().mkpath(dir.filePath("examples"));
    SaveBankFile(nativePath(dir.filePath("examples/demo.ktb")), bank);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const std::filesystem::path argument = absoluteName(std::filesystem::path("examples/demo.ktb"));
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));

    Session session;
    QtDialogs real;
    TMainForm form(session, real);
    form.show();
    OpenNamedFile(form, real, argument, nullptr);
    QString proposedFolder;
    QString proposedName;
    whenFileDialogOpens([&](QFileDialog& dialog) {
        proposedFolder = dialog.directory().absolutePath();
        proposedName = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
    });
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    QDir::setCurrent(before);
    EXPECT_EQ(proposedFolder, QDir(dir.filePath("examples")).canonicalPath());
    EXPECT_EQ(proposedName, "demo.ktb");
}
