#include "about_form.h"

#include "platform/form_font.h"
#include "tonevault_version.h"
#include "ui/main/command_guard.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QUrl>

#include <utility>

namespace tonevault {

namespace {

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                 QPoint at, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->move(at);
    label->adjustSize();
    return label;
}

} // namespace

QString aboutVersionText() {
    // The same version tonevault-cli --version shows.
    return QStringLiteral("v") + QString::fromLatin1(ProjectVersion);
}

QString contactEmail() {
    return QStringLiteral(TONEVAULT_CONTACT_EMAIL);
}

QString webAddress() {
    return QStringLiteral(TONEVAULT_WEB_ADDRESS);
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    setPalette(pal);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit clicked();
        break;
    default:
        QLabel::keyPressEvent(event);
    }
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Reached by the keyboard too, so it shows where the focus is.
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

TAboutForm::TAboutForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Tonevault"));
    setFixedSize(289, 163);
    move(388, 122);
    // Open only while the main window is disabled; it never keeps the
    // program running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void TAboutForm::setVisible(bool visible) {
    if (visible && !built_)
        buildContents();
    QWidget::setVisible(visible);
}

void TAboutForm::buildContents() {
    built_ = true;
    auto* bevel1 = new QFrame(this);
    bevel1->setObjectName(QStringLiteral("Bevel1"));
    bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel1->setGeometry(0, 64, 289, 97);

    auto* image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(0, 0, 177, 65);
    image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image1->setAttribute(Qt::WA_TranslucentBackground);
    image1->setPixmap(makeAboutLogo());
    image1->setAccessibleName(QStringLiteral("KT-9"));

    // The name in large letters beside the logo; a longer name than the
    // space holds gets a smaller size rather than losing its end.
    QFont nameFont = formFont("Arial", 31, true, true);
    const int room = width() - 176 - 2;
    while (nameFont.pixelSize() > 12 &&
           QFontMetrics(nameFont).horizontalAdvance(QStringLiteral("Tonevault")) > room)
        nameFont.setPixelSize(nameFont.pixelSize() - 1);
    QLabel* label1 =
        addLabel(this, "Label1", QStringLiteral("Tonevault"), nameFont, {176, 32}, Qt::white);
    // White letters on the window's light face read only with a shadow,
    // which also matches the logo's raised letters.
    auto* shadow = new QGraphicsDropShadowEffect(label1);
    shadow->setBlurRadius(0);
    shadow->setOffset(1, 1);
    shadow->setColor(QColor(64, 64, 64));
    label1->setGraphicsEffect(shadow);

    addLabel(this, "Label4", aboutVersionText(), formFont("Arial", 11, true), {112, 96},
             palette().color(QPalette::WindowText));
    addLabel(this, "Label3", QStringLiteral("E-Mail:"), formFont("Arial", 16, true, true),
             {24, 112}, Qt::black);
    addLabel(this, "Label5", QStringLiteral("WWW:"), formFont("Arial", 16, true, true), {6, 136},
             Qt::black);

    auto* label6 = new LinkLabel(contactEmail(), this);
    label6->setObjectName(QStringLiteral("Label6"));
    label6->setFont(formFont("Arial", 16, true, true, true));
    label6->setGeometry(78, 112, 183, 18);
    connect(label6, &LinkLabel::clicked, this, guarded(this, &TAboutForm::Label6Click));

    auto* label7 = new LinkLabel(webAddress(), this);
    label7->setObjectName(QStringLiteral("Label7"));
    label7->setFont(formFont("Arial", 13, true, true, true));
    label7->setGeometry(56, 136, 215, 16);
    connect(label7, &LinkLabel::clicked, this, guarded(this, &TAboutForm::Label7Click));
}

void TAboutForm::open(DialogOwner& owner) {
    owner_.opened(owner);
    show();
    raise();
    activateWindow();
}

// The links are handed to the desktop; whether a mail program or browser
// takes them is not the program's business, and nothing is reported.
void TAboutForm::Label6Click() {
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + contactEmail()));
}

void TAboutForm::Label7Click() {
    QUrl url(webAddress());
    // A bare "www.example.org" names a web page too.
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("https://") + webAddress());
    QDesktopServices::openUrl(url);
}

void TAboutForm::closeEvent(QCloseEvent* event) {
    event->accept(); // hidden, not destroyed
    owner_.closed();
}

// It acts as a dialog, so Escape closes it like its close box.
void TAboutForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

} // namespace tonevault
