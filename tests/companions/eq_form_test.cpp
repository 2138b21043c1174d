#include "ui/companions/eq_form.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QTest>

using namespace tonevault;

namespace {

class EqFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session.bank.clearAll();
        form = std::make_unique<TEQForm>(session);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    QImage picture() const { return form->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    Session session;
    std::unique_ptr<TEQForm> form;
};

constexpr std::uint8_t Hz500 = 13;

} // namespace

TEST_F(EqFormTest, IsAFixedToolWindow) {
    EXPECT_EQ(form->windowTitle(), "KT9 Parametric Equalizer");
    EXPECT_EQ(form->size(), QSize(413, 213));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->windowType(), Qt::Tool);
    EXPECT_TRUE(form->hasMouseTracking());
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_TRUE(form->font().bold() && form->font().italic());
}

TEST_F(EqFormTest, Dump) {
    session.current().EqFreq1 = Hz500;
    session.current().EqGain1 = -10;
    const QImage img = picture();
    const QRgb face = form->palette().color(QPalette::Window).rgb();
    const QRgb dark = form->palette().color(QPalette::Dark).rgb();
    for (int y = 0; y < 213; ++y) {
        std::string row;
        for (int x = 180; x < 215; ++x) {
            QRgb c = img.pixel(x, y);
            row += c == face ? '.' : c == dark ? 'd' : c == qRgb(0, 0, 0) ? '#' : '?';
        }
        printf("%3d %s\n", y, row.c_str());
    }
    for (int y = 0; y < 20; ++y) {
        std::string row;
        for (int x = 0; x < 70; ++x) {
            QRgb c = img.pixel(x, y);
            row += c == face ? '.' : c == dark ? 'd' : c == qRgb(0, 0, 0) ? '#' : '?';
        }
        printf("%3d %s\n", y, row.c_str());
    }
    std::string row;
    for (int x = 0; x < 413; ++x) {
        QRgb c = img.pixel(x, 39);
        row += c == face ? '.' : c == dark ? 'd' : c == qRgb(0, 0, 0) ? '#' : '?';
    }
    printf("%s\n", row.c_str());
}
