/*
 * Tests the About window: how it looks as a fixed tool window, the texts, places and fonts of its
 * labels, the logo it draws, its two clickable addresses, and how closing it is reported. The
 * fixture sends mailto, https and http links to a UrlRecorder instead of the desktop, so a click
 * can be checked without starting another program. A CountingOwner passed to open() counts the
 * opened and closed reports. Each test gets a new form, owner and recorder; the link handlers are
 * set in SetUp and removed in TearDown.
 */
#include "tonevault_version.h"
#include "ui/companions/about_form.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFrame>
#include <QTest>
#include <QUrl>

using namespace tonevault;

namespace {

// Takes the links the window hands to the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT

  public:
    QList<QUrl> opened;

  public slots:
    // The slot must be named open and sit under slots, because SetUp hands Qt this object and the
    // name "open", and Qt calls the slot by that name.
    void open(const QUrl& url) { opened << url; }
};

// The window that opened About, counting what it hears.
struct CountingOwner final : DialogOwner {
    // Tests compare these counts after each open and close, so a report sent twice shows up as a
    // count of 2 where 1 is expected.
    int opened = 0;
    int closed = 0;
    void dialogOpened() override { ++opened; }
    void dialogClosed() override { ++closed; }
};

class AboutFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* scheme : {"mailto", "https", "http"})
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    }
    // Runs before the members are destroyed, so Qt no longer holds a handler that points at the
    // recorder once the recorder is gone.
    void TearDown() override {
        for (const char* scheme : {"mailto", "https", "http"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // Finds a child by object name, searching the whole widget tree under the form.
    QLabel* label(const char* name) const { return form.findChild<QLabel*>(name); }

    UrlRecorder recorder;
    CountingOwner owner;
    // Declared after recorder, so it is destroyed first.
    TAboutForm form;
};

} // namespace

// Checks the window before open(): equal minimum and maximum sizes fix its size, and without
// WA_QuitOnClose closing it never ends the application.
TEST_F(AboutFormTest, IsAFixedToolWindowAboveTheOthers) {
    EXPECT_EQ(form.windowTitle(), "About Tonevault");
    EXPECT_EQ(form.size(), QSize(289, 163));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.windowType(), Qt::Tool);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.testAttribute(Qt::WA_QuitOnClose));
    EXPECT_FALSE(form.isVisible()) << "made hidden";
}

TEST_F(AboutFormTest, ShowsNameVersionAndTheBuildsAddresses) {
    form.open(owner);
    const QString email = QStringLiteral(TONEVAULT_CONTACT_EMAIL);
    const QString web = QStringLiteral(TONEVAULT_WEB_ADDRESS);
    // In this table a pixels value of 0 skips the font size check, and a default QColor is
    // invalid, so Label4's colour is not checked.
    const struct {
        const char* name;
        QString text;
        QPoint at;
        int pixels;
        bool italic;
        QColor colour;
    } labels[] = {
        {"Label1", "Tonevault", {176, 32}, 0, true, Qt::white},
        {"Label4", "v" + QString::fromLatin1(ProjectVersion), {112, 96}, 11, false, {}},
        {"Label3", "E-Mail:", {24, 112}, 16, true, Qt::black},
        {"Label6", email, {78, 112}, 16, true, Qt::blue},
        {"Label5", "WWW:", {6, 136}, 16, true, Qt::black},
        {"Label7", web, {56, 136}, 13, true, Qt::blue},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.name);
        QLabel* shown = label(l.name);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), l.text);
        EXPECT_EQ(shown->pos(), l.at);
        if (l.pixels) {
            EXPECT_EQ(shown->font().pixelSize(), l.pixels);
        }
        EXPECT_TRUE(shown->font().bold());
        EXPECT_EQ(shown->font().italic(), l.italic);
        if (l.colour.isValid()) {
            EXPECT_EQ(shown->palette().color(QPalette::WindowText), l.colour);
        }
        EXPECT_LE(shown->geometry().right(), form.width()) << "inside the window";
    }
    // The name fits beside the logo, at 31 pixels or as near as it fits.
    EXPECT_LE(label("Label1")->font().pixelSize(), 31);
    // The name starts at x 176, so in the 289-pixel window it has 289 - 176 = 113 pixels to fit
    // in.
    EXPECT_LE(label("Label1")->sizeHint().width(), form.width() - 176);

    EXPECT_EQ(label("Label6")->geometry(), QRect(78, 112, 183, 18));
    EXPECT_EQ(label("Label7")->geometry(), QRect(56, 136, 215, 16));
    for (const char* link : {"Label6", "Label7"}) {
        EXPECT_TRUE(label(link)->font().underline()) << link;
        EXPECT_EQ(label(link)->cursor().shape(), Qt::PointingHandCursor) << link;
        // A screen reader reads the link by the same text that is shown.
        EXPECT_EQ(label(link)->accessibleName(), label(link)->text()) << link;
    }
    EXPECT_EQ(form.findChild<QFrame*>("Bevel1")->geometry(), QRect(0, 64, 289, 97));
}

// The logo must be 173 by 66 with transparent top corners. Opaque pixels are counted twice, once
// as near-white (lightness 235 or more) and once as dark (below 128), so the test fails if either
// the letters or their shading are missing.
TEST_F(AboutFormTest, LogoIsWhiteLettersOnATransparentGround) {
    form.open(owner);
    const QImage logo = makeAboutLogo().toImage();
    EXPECT_EQ(logo.size(), QSize(173, 66));
    EXPECT_TRUE(logo.hasAlphaChannel());
    EXPECT_EQ(qAlpha(logo.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(logo.pixel(172, 0)), 0);
    int white = 0;
    int shaded = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x) {
            const QColor c = QColor::fromRgba(logo.pixel(x, y));
            white += c.alpha() == 255 && c.lightness() >= 235;
            shaded += c.alpha() == 255 && c.lightness() < 128;
        }
    EXPECT_GT(white, 1500) << "large letters";
    EXPECT_GT(shaded, 300) << "standing out of the window";
    EXPECT_EQ(label("Image1")->pixmap().size(), QSize(173, 66));
}

// Two mouse clicks and a Return key on the focused web link give three opens, in the order they
// were made. Both web URLs are compared without a trailing slash, so the address matches whether
// or not it has one.
TEST_F(AboutFormTest, LinksOpenInTheDesktopsPrograms) {
    form.open(owner);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(label("Label6"), Qt::LeftButton);
    QTest::mouseClick(label("Label7"), Qt::LeftButton);
    label("Label7")->setFocus();
    QTest::keyClick(label("Label7"), Qt::Key_Return);
    ASSERT_EQ(recorder.opened.size(), 3);
    EXPECT_EQ(recorder.opened[0], QUrl(QStringLiteral("mailto:" TONEVAULT_CONTACT_EMAIL)));
    EXPECT_EQ(recorder.opened[1].toString(QUrl::StripTrailingSlash),
              QUrl(QStringLiteral(TONEVAULT_WEB_ADDRESS)).toString(QUrl::StripTrailingSlash));
    EXPECT_EQ(recorder.opened[2], recorder.opened[1]);
    EXPECT_TRUE(form.isVisible()) << "the window stays open";
}

// A second close() on a hidden window must not report again. The counts add up across both rounds,
// so after Escape each one is 2.
TEST_F(AboutFormTest, CloseBoxHidesItAndReportsOnce) {
    form.open(owner);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(owner.opened, 1);
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(owner.closed, 1);
    form.close();
    EXPECT_EQ(owner.closed, 1);

    form.open(owner);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible()) << "Escape closes it as its close box does";
    EXPECT_EQ(owner.opened, 2);
    EXPECT_EQ(owner.closed, 2);
}

#include "about_form_test.moc"
