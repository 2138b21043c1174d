#include "platform/form_font.h"

#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// Menus, message boxes and file dialogs use the desktop's default face. With
// only the Liberation fonts installed it resolves to Liberation Mono and every
// menu reads like a typewriter; scripts/deps.sh installs a sans-serif face
// (fonts-dejavu-core) that fontconfig prefers.
TEST(Fonts, MenusAndMessagesUseAProportionalFace) {
    QMenu menu;
    QMessageBox box;
    for (const QFont& font : {QApplication::font(), menu.font(), box.font()}) {
        const QFontInfo info(font);
        EXPECT_FALSE(info.fixedPitch())
            << "the default face resolves to the monospaced " << info.family().toStdString()
            << "; is fonts-dejavu-core installed?";
    }
}

// The panel and the Info window are laid out for Arial and Courier New; their
// metric-compatible stand-ins keep every box and caption where it belongs.
TEST(Fonts, PanelFacesResolveToMetricCompatibleOnes) {
    const struct {
        const char* asked;
        const char* resolved;
        bool fixedPitch;
    } cases[] = {
        {"Arial", "Liberation Sans", false},
        {"Courier New", "Liberation Mono", true},
    };
    for (const auto& c : cases) {
        const QFontInfo info(QFont(QString::fromLatin1(c.asked)));
        EXPECT_EQ(info.family().toStdString(), c.resolved) << c.asked;
        EXPECT_EQ(info.fixedPitch(), c.fixedPitch) << c.asked;
    }
}

// The windows name the stand-in itself where Arial or Courier New is missing:
// the same face the font matcher would have found for the name, in every
// style the windows use. A family with no stand-in keeps its name.
TEST(Fonts, FormFontsNameTheFaceTheirFamilyResolvesTo) {
    for (const char* family : {"Arial", "Courier New"}) {
        for (const bool italic : {false, true}) {
            QFont asked(QString::fromLatin1(family));
            asked.setPixelSize(12);
            asked.setBold(true);
            asked.setItalic(italic);
            const QFontInfo named(tonevault::formFont(family, 12, true, italic));
            const QFontInfo matched(asked);
            EXPECT_EQ(named.family(), matched.family()) << family;
            EXPECT_EQ(named.styleName(), matched.styleName()) << family;
        }
    }
    EXPECT_EQ(tonevault::formFont("MS Sans Serif", 11).family(), "MS Sans Serif");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
