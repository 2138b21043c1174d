// The main window's desktop commands: Register and Unregister Filetypes on
// its menu, and files dropped onto it.
#include "app/named_file.h"
#include "fake_dialogs.h"
#include "fake_hooks.h"
#include "files/bank_file.h"
#include "files/file_error.h"
#include "platform/native_path.h"
#include "ui/main/main_form.h"
#include "ui/main/value_box.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace tonevault {
// Errors that reach the application's general handler land in these dialogs, not in the fixture's
// dialogs, so the two are checked separately.
FakeDialogs& applicationDialogs();
}

using namespace tonevault;

namespace {

// The form is built only by start(), so each case can set its hooks first.
class DesktopCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        hooks.onDroppedFile = [this](TMainForm& f, const std::filesystem::path& name) {
            OpenNamedFile(f, dialogs, name, &f);
        };
        // The application's dialogs outlive each case, so earlier errors are cleared.
        applicationDialogs().errors.clear();
    }

    void start() {
        form = std::make_unique<TMainForm>(session, dialogs, hooks);
        form->show();
    }

    // Clicks File > Options > the item, as a user does, so that an error
    // takes the way of every command to the application's handler.
    void clickOptionsItem(const char* name) {
        form->findChild<QToolButton*>("FileButton")->click();
        QMenu* menu = form->fileMenu();
        QAction* options = menu->findChild<QAction*>("Options");
        menu->setActiveAction(options);
        // Right on the active Options entry opens its submenu, as it would from the keyboard.
        QTest::keyClick(menu, Qt::Key_Right);
        QMenu* submenu = options->menu();
        ASSERT_TRUE(submenu->isVisible());
        QAction* item = submenu->findChild<QAction*>(name);
        // Clicks the centre of the item's rectangle, so the menu runs the action the way a user's
        // click does rather than a direct trigger.
        QTest::mouseClick(submenu, Qt::LeftButton, {}, submenu->actionGeometry(item).center());
        EXPECT_FALSE(menu->isVisible());
    }

    // Drags a file over the window and drops it; true when the window took
    // the drag.
    bool drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        return drop(data);
    }
    bool drop(QMimeData& data) {
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(form.get(), &dropped);
        // Both events must be accepted: the enter says whether the window takes the drag, the drop
        // whether it took the file.
        return enter.isAccepted() && dropped.isAccepted();
    }

    QString copyFixture(const char* name) {
        QString path = dir.filePath(QString::fromLatin1(name));
        QFile::copy(QStringLiteral(TONEVAULT_FIXTURES "/") + name, path);
        // Gives the copy owner read and write permission, whatever permissions the source file
        // has.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    QString box(const char* name) const { return form->findChild<ValueBox*>(name)->text(); }

    QTemporaryDir dir;
    Session session;
    FakeDialogs dialogs;
    FakeHooks hooks;
    std::unique_ptr<TMainForm> form;
};

} // namespace

// The hooks record the order of calls, which must follow the order of the clicks.
TEST_F(DesktopCommandsTest, OptionsItemsRunRegisterAndUnregister) {
    QStringList ran;
    hooks.onRegisterFiletypes = [&] { ran << "register"; };
    hooks.onUnregisterFiletypes = [&] { ran << "unregister"; };
    start();
    clickOptionsItem("RegisterFiletypes1");
    clickOptionsItem("UnregisterFiletypes1");
    EXPECT_EQ(ran, (QStringList{"register", "unregister"}));
    EXPECT_TRUE(applicationDialogs().errors.isEmpty()) << "success reports nothing";
}

// The FileError thrown by the hook reaches the general handler, whose box shows the reason, a
// colon, then the path.
TEST_F(DesktopCommandsTest, AFailedRegisterEndsInAnErrorBoxNamingTheFile) {
    hooks.onRegisterFiletypes = [] {
        throw FileError("/home/me/.local/share/applications/tonevault.desktop",
                        "Read-only file system");
    };
    start();
    clickOptionsItem("RegisterFiletypes1");
    EXPECT_EQ(applicationDialogs().errors,
              QStringList("Read-only file system: "
                          "/home/me/.local/share/applications/tonevault.desktop"));
}

// ValueUpButton moves to slot 2, and the dropped patch text fills only that slot. The open dialog
// remembers the file and the save dialog switches to filter 2.
TEST_F(DesktopCommandsTest, ADroppedPatchTextFileOpensIntoTheCurrentSlotWithItsReport) {
    start();
    form->findChild<QToolButton*>("ValueUpButton")->click();
    ASSERT_EQ(session.CurrentPatch, 2);

    const QString lead = copyFixture("lead.kt9");
    EXPECT_TRUE(drop(lead));
    EXPECT_EQ(session.bank[2].Name.text(), "Singing Lead");
    EXPECT_EQ(session.bank[1].Name.text(), "");
    EXPECT_EQ(form->openDialog().fileName, lead);
    EXPECT_EQ(form->saveDialog().filterIndex, 2);
    EXPECT_NE(box("Edit2"), "") << "the panel shows the patch";
    EXPECT_TRUE(dialogs.informations.isEmpty());

    // This file's load report shows one information box while ShowLoadInfo is on, and none once it
    // is off.
    EXPECT_TRUE(drop(copyFixture("cli-two-failures.kt9")));
    EXPECT_EQ(dialogs.informations.size(), 1) << "the load report, as ShowLoadInfo says";
    session.ShowLoadInfo = false;
    EXPECT_TRUE(drop(copyFixture("cli-two-failures.kt9")));
    EXPECT_EQ(dialogs.informations.size(), 1);
}

TEST_F(DesktopCommandsTest, ADroppedBankFillsAllSlots) {
    Bank bank;
    bank.clearAll();
    for (int s = 1; s <= SlotCount; ++s)
        bank[s].Volume = static_cast<std::uint8_t>(s);
    // An upper-case .KTB extension is still taken as a bank file.
    const QString path = dir.filePath("live.KTB");
    SaveBankFile(nativePath(path), bank);
    start();
    EXPECT_TRUE(drop(path));
    EXPECT_EQ(session.bank[1].Volume, 1);
    EXPECT_EQ(session.bank[40].Volume, 40);
    EXPECT_EQ(form->openDialog().filterIndex, 1);
    EXPECT_EQ(form->saveDialog().fileName, path);
}

// A file manager sends the bytes of a name that is not UTF-8 percent-encoded
// in the file: URL; read as text they would name another file.
TEST_F(DesktopCommandsTest, ADroppedFileWhoseNameIsNotUtf8OpensThatFile) {
    const QString lead = copyFixture("lead.kt9");
    const QByteArray folder = QFile::encodeName(dir.path());
    const std::string name = folder.toStdString() + "/\xFF\xFE good.kt9";
    // The rename works on raw bytes, because the name cannot be held as text without changing it.
    ASSERT_EQ(::rename(QFile::encodeName(lead).constData(), name.c_str()), 0);
    // QTemporaryDir cannot remove a name that is not UTF-8.
    const struct Remove { // NOLINT(cppcoreguidelines-special-member-functions): local guard
        std::string name;
        ~Remove() { std::remove(name.c_str()); }
    } remove{name};
    start();
    QMimeData data;
    // The URI list is built by hand with the name's raw bytes percent-encoded; QUrl::fromLocalFile
    // takes a QString and could not carry them.
    data.setData("text/uri-list",
                 "file://" + folder.toPercentEncoding("/") + "/%FF%FE%20good.kt9\r\n");
    EXPECT_TRUE(drop(data));
    EXPECT_TRUE(applicationDialogs().errors.isEmpty())
        << applicationDialogs().errors.join("\n").toStdString();
    EXPECT_EQ(session.bank[1].Name.text(), "Singing Lead");
}

TEST_F(DesktopCommandsTest, NothingIsTakenDuringAnEditOrWithANameTheWindowDoesNotOpen) {
    start();
    const QString lead = copyFixture("lead.kt9");
    session.EditMode = true;
    EXPECT_FALSE(drop(lead));
    EXPECT_EQ(session.bank[1].Name.text(), "");

    session.EditMode = false;
    const QString notes = dir.filePath("notes.txt");
    // The same contents under a .txt name are refused, so the choice rests on the name alone.
    QFile::copy(lead, notes);
    EXPECT_FALSE(drop(notes));
    EXPECT_EQ(session.bank[1].Name.text(), "");
    EXPECT_TRUE(form->openDialog().fileName.isEmpty());
}

TEST_F(DesktopCommandsTest, TheWindowCarriesTheProgramIconAndTheDesktopKnowsItsEntry) {
    start();
    const QIcon icon = form->windowIcon();
    // The window system picks among the sizes the icon says it has: the
    // small ones, which a title bar or a task list shows (an X server is
    // handed every one as the window is made); the desktop entry's theme
    // icon has the large ones.
    QList<int> sizes;
    for (const QSize s : icon.availableSizes())
        sizes << s.width();
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (QList<int>{16, 22, 24, 32, 48, 64}));
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        const QString file =
            QStringLiteral(":/tonevault/icons/hicolor/%1x%1/apps/tonevault.png").arg(size);
        // Both images are converted to one format, so the comparison is pixel by pixel whatever
        // format each image was stored in.
        EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                  QImage(file).convertToFormat(QImage::Format_ARGB32))
            << size;
    }
    // The desktop file name tonevault ties the window to its desktop entry.
    EXPECT_EQ(QGuiApplication::desktopFileName(), "tonevault");
}
