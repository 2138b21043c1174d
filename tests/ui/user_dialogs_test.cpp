// The real dialogs, where their behaviour is the program's own choice.
#include "qt_print.h"
#include "ui/main/user_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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
