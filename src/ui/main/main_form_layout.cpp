// The main window's controls: the top strip, the column labels, the value
// grid and the File menu, each in its given place, with its caption, hint and
// accessible name, and wired to its handler as a command.
#include "command_guard.h"
#include "main_form.h"
#include "model/parameter_table.h"
#include "platform/form_font.h"

#include <QAction>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPolygon>
#include <QToolButton>

namespace tonevault {

namespace {

// The small black triangles of the arrow buttons and the File button.
QIcon triangle(Qt::ArrowType direction, int size) {
    // The pixmap starts fully transparent, so only the black triangle shows on the button face.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // With size 9, s is 8 (the last pixel) and h is 4. The up triangle's base then runs along y 6
    // and its apex sits at (4, 1); the down triangle mirrors this, with its base at y 2 and its
    // apex at (4, 7).
    const int s = size - 1;
    const int h = size / 2;
    QPolygon poly;
    switch (direction) {
    case Qt::UpArrow:
        poly << QPoint(0, s - h / 2) << QPoint(s, s - h / 2) << QPoint(h, h / 2 - 1);
        break;
    case Qt::DownArrow:
        poly << QPoint(0, h / 2) << QPoint(s, h / 2) << QPoint(h, s - h / 2 + 1);
        break;
    case Qt::LeftArrow:
        // The left and right triangles swap the roles of x and y. For size 9 the left one has its
        // base at x 6 and its apex at (1, 4).
        poly << QPoint(s - h / 2, 0) << QPoint(s - h / 2, s) << QPoint(h / 2 - 1, h);
        break;
    // Qt::RightArrow lands here, and so does any other direction, so anything that is not up, down
    // or left draws a right-pointing triangle.
    default:
        poly << QPoint(h / 2, 0) << QPoint(h / 2, s) << QPoint(s - h / 2 + 1, h);
        break;
    }
    p.drawPolygon(poly);
    return QIcon(pm);
}

QString menuText(const char* caption, const char* shortcut = nullptr) {
    // The shortcut is only shown: the keys themselves go through the window's
    // key handler, once per press.
    QString text = QString::fromLatin1(caption);
    if (shortcut)
        text += QLatin1Char('\t') + QString::fromLatin1(shortcut);
    return text;
}

} // namespace

void TMainForm::buildTopStrip(const QFont& captionFont) {
    // Every control is placed at fixed pixel coordinates, with no layout. The raised Bevel1 spans
    // the whole strip.
    auto* bevel1 = new QFrame(this);
    bevel1->setObjectName(QStringLiteral("Bevel1"));
    bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel1->setGeometry(0, 0, 334, 45);

    auto* bevel2 = new QFrame(this);
    bevel2->setObjectName(QStringLiteral("Bevel2"));
    bevel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel2->setGeometry(4, 8, 51, 30);
    bevel2->setToolTip(QStringLiteral("Patch"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture sits one pixel inside the sunken Bevel2 (4, 8, 51, 30). Scaled contents stretch
    // the patch-number picture to fill that space.
    Image1->setGeometry(5, 9, 49, 28);
    Image1->setScaledContents(true);
    // The picture covers its frame, so it carries the frame's hint too.
    Image1->setToolTip(bevel2->toolTip());
    Image1->setAccessibleName(QStringLiteral("Patch"));

    // Each button takes an optional caption and hint. Its accessible name falls back to the
    // caption, so every call passes at least one of the two. Buttons without a caption get a
    // triangle from glyph instead.
    auto button = [&](QToolButton*& b, const char* name, QRect geometry, const char* caption,
                      const char* hint, const char* accessibleName) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(geometry);
        // Buttons never take keyboard focus, so a click leaves the focus, and with it the keys, on
        // the window.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        if (caption) {
            b->setText(QString::fromLatin1(caption));
            b->setFont(captionFont);
        }
        if (hint)
            b->setToolTip(QString::fromLatin1(hint));
        b->setAccessibleName(QString::fromLatin1(accessibleName ? accessibleName : caption));
    };
    auto glyph = [](QToolButton* b, Qt::ArrowType direction) {
        b->setIcon(triangle(direction, 9));
        b->setIconSize(QSize(9, 9));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    };

    button(StoreButton, "StoreButton", {59, 6, 33, 33}, "Store", "Store this patch", nullptr);
    // Value Up and Value Down share one column, 17 pixels tall each, placed at y 6 and y 22. Param
    // Up and Param Down are stacked the same way.
    button(ValueUpButton, "ValueUpButton", {92, 6, 25, 17}, nullptr, "Value Up", "Value Up");
    glyph(ValueUpButton, Qt::UpArrow);
    button(ValueDownButton, "ValueDownButton", {92, 22, 25, 17}, nullptr, "Value Down",
           "Value Down");
    glyph(ValueDownButton, Qt::DownArrow);
    button(EditButton, "EditButton", {117, 6, 33, 33}, "Edit", "Edit this patch", nullptr);
    button(ParamLeftButton, "ParamLeftButton", {154, 6, 17, 33}, nullptr, "Parameter select",
           "Parameter Left");
    glyph(ParamLeftButton, Qt::LeftArrow);
    button(ParamUpButton, "ParamUpButton", {171, 6, 25, 17}, nullptr, "Parameter select",
           "Parameter Up");
    glyph(ParamUpButton, Qt::UpArrow);
    button(ParamDownButton, "ParamDownButton", {171, 22, 25, 17}, nullptr, "Parameter select",
           "Parameter Down");
    glyph(ParamDownButton, Qt::DownArrow);
    button(ParamRightButton, "ParamRightButton", {196, 6, 17, 33}, nullptr, "Parameter select",
           "Parameter Right");
    glyph(ParamRightButton, Qt::RightArrow);
    button(FileButton, "FileButton", {216, 6, 41, 33}, "File", nullptr, nullptr);
    FileButton->setIcon(triangle(Qt::DownArrow, 7));
    FileButton->setIconSize(QSize(7, 7));
    FileButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Right-to-left direction swaps the icon and the text, so the 7-pixel triangle lands after
    // "File".
    FileButton->setLayoutDirection(Qt::RightToLeft); // the triangle right of the caption
    button(EQButton, "EQButton", {260, 6, 33, 33}, "EQ", "View EQ", nullptr);
    button(InfoButton, "InfoButton", {296, 6, 33, 33}, "Info", "Additional info", nullptr);

    // Each handler is wrapped by guarded before it is connected, so a click runs as a command like
    // a key or a menu item.
    const std::pair<QToolButton*, void (TMainForm::*)()> clicks[] = {
        {StoreButton, &TMainForm::StoreButtonClick},
        {ValueUpButton, &TMainForm::ValueUpButtonClick},
        {ValueDownButton, &TMainForm::ValueDownButtonClick},
        {EditButton, &TMainForm::EditButtonClick},
        {ParamLeftButton, &TMainForm::ParamLeftButtonClick},
        {ParamUpButton, &TMainForm::ParamUpButtonClick},
        {ParamDownButton, &TMainForm::ParamDownButtonClick},
        {ParamRightButton, &TMainForm::ParamRightButtonClick},
        {FileButton, &TMainForm::FileButtonClick},
        {EQButton, &TMainForm::EQButtonClick},
        {InfoButton, &TMainForm::InfoButtonClick},
    };
    for (auto [b, handler] : clicks)
        connect(b, &QToolButton::clicked, this, guarded(this, handler));
}

void TMainForm::buildLabels(const QFont& labelFont) {
    const QFontMetrics labelMetrics(labelFont);
    // A label is named Label plus its number, so later code can find it with findChild.
    auto label = [&](int number, const QString& text, int left, int top) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QStringLiteral("Label%1").arg(number));
        l->setFont(labelFont);
        // With a translucent background, the form shows through around the text.
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->move(left, top);
        // As wide as its one line of text, which is the width of the label's
        // size hint; asking for the hint lays the text out three times.
        l->resize(
            labelMetrics
                .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::TextExpandTabs, text)
                .width(),
            14);
        return l;
    };
    // Each column gets one label, numbered from 1, placed 36 pixels apart, the same step the grid
    // uses. For example, c = 2 becomes Label3 at x 78, above grid column 3 at 6 + 36 × 2.
    for (int c = 0; c < ColumnCount; ++c)
        label(c + 1,
              QString::fromLatin1(ColumnLabels[c].data(),
                                  static_cast<qsizetype>(ColumnLabels[c].size())),
              6 + 36 * c, 46);
    // Label10 ("CC") is looked up by name in buildPanel, so buildLabels must run before
    // buildPanel.
    label(10, QStringLiteral("CC"), 6, 98);
    label(11, QStringLiteral("Vol."), 78, 134);
}

void TMainForm::buildPanel(const QFont& boxFont) {
    // An empty context menu: a right click on a box or on "CC" opens nothing.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    grid_ = new PanelGrid(static_cast<PanelGridOwner&>(*this), this, boxFont);
    // If Label10 does not exist yet, the lookup finds nothing and the label keeps its default
    // context-menu policy.
    if (auto* label10 = findChild<QLabel*>(QStringLiteral("Label10")))
        label10->setContextMenuPolicy(Qt::PreventContextMenu);
}

void TMainForm::buildFileMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Object names let each action and separator be found by name.
    auto item = [](QMenu* menu, const char* name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };

    // Menu items reach their handlers through guarded, the same way the top-strip buttons do.
    auto command = [this](QAction* a, void (TMainForm::*handler)()) {
        connect(a, &QAction::triggered, this, guarded(this, handler));
    };

    command(item(PopupMenu1, "LoadBank_Patch", menuText("Open...", "Ctrl+O")),
            &TMainForm::LoadBank_PatchClick);
    command(item(PopupMenu1, "SaveBank_Patch", menuText("Save...", "Ctrl+S")),
            &TMainForm::SaveBank_PatchClick);
    // Clear is a submenu, and both its menu and the action that opens it get names.
    QMenu* clear = PopupMenu1->addMenu(QStringLiteral("Clear"));
    clear->setObjectName(QStringLiteral("Clear1Menu"));
    clear->menuAction()->setObjectName(QStringLiteral("Clear1"));
    command(item(clear, "Patch1", menuText("Patch...")), &TMainForm::Patch1Click);
    command(item(clear, "Bank1", menuText("Bank...")), &TMainForm::Bank1Click);
    command(item(PopupMenu1, "CopyPatch1", menuText("Copy...", "Ctrl+C")),
            &TMainForm::CopyPatch1Click);
    command(item(PopupMenu1, "BankList1", menuText("Bank List", "Ctrl+B")),
            &TMainForm::BankList1Click);
    separator(PopupMenu1, "N2");
    QMenu* options = PopupMenu1->addMenu(QStringLiteral("Options"));
    options->setObjectName(QStringLiteral("OptionsMenu"));
    options->menuAction()->setObjectName(QStringLiteral("Options"));
    command(item(options, "RegisterFiletypes1", menuText("Register Filetypes")),
            &TMainForm::RegisterFiletypes1Click);
    command(item(options, "UnregisterFiletypes1", menuText("Unregister Filetypes")),
            &TMainForm::UnregisterFiletypes1Click);
    separator(options, "N3");
    // Show Patch Info is a checkable item with no handler method of its own.
    Showpatchloadinginfo1 = item(options, "Showpatchloadinginfo1", menuText("Show Patch Info"));
    Showpatchloadinginfo1->setCheckable(true);
    // The triggered signal carries the item's new checked state, which is written straight into
    // the session's ShowLoadInfo flag.
    connect(Showpatchloadinginfo1, &QAction::triggered, this,
            guarded([this](bool ticked) { session_.ShowLoadInfo = ticked; }));
    command(item(PopupMenu1, "About1", menuText("About...")), &TMainForm::About1Click);
    separator(PopupMenu1, "N1");
    // The Alt+F4 text is only shown in the menu; the key itself is not bound here.
    command(item(PopupMenu1, "Exit1", menuText("Exit", "Alt+F4")), &TMainForm::Exit1Click);
}

} // namespace tonevault
