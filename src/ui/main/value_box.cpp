#include "value_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace tonevault {

namespace {

// A line edit's frame options for a read-only box without focus or clear
// button: the frame, its contents and the text land on the same pixels.
QStyleOptionFrame frameOption(const QWidget& box) {
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = box.contentsRect();
    option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    return option;
}

// The text's room inside the frame.
QRect contentsOf(const QWidget& box, const QStyleOptionFrame& option) {
    return box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
}

// Where a left-aligned line edit starts its text's baseline in `contents`: a
// margin of 2 pixels on the left, the line centred in the height.
QPoint baselineStart(const QRect& contents, const QFontMetrics& fm, const QString& text) {
    const int height = std::max(fm.boundingRect(text).height(), fm.height());
    return {contents.x() + 2, contents.y() + (contents.height() - height + 1) / 2 + fm.ascent()};
}

// What a screen reader sees: a read-only text box whose value and text are
// the box's text. Nothing in it can be selected, and its caret stays at the
// start.
class AccessibleValueBox final : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit AccessibleValueBox(ValueBox* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? box().text() : QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString& t = box().text();
        start = std::clamp(start, 0, int(t.size()));
        end = std::clamp(end, start, int(t.size()));
        return t.mid(start, end - start);
    }
    int characterCount() const override { return int(box().text().size()); }

    // The character's cell on the screen, as the box draws it.
    QRect characterRect(int offset) const override {
        const QString& t = box().text();
        if (offset < 0 || offset >= t.size())
            return {};
        const QFontMetrics fm = box().fontMetrics();
        const QPoint origin = box().textOrigin();
        const int left = fm.horizontalAdvance(t.left(offset));
        const QRect local(origin.x() + left, origin.y() - fm.ascent(),
                          fm.horizontalAdvance(t.at(offset)), fm.height());
        return QRect(box().mapToGlobal(local.topLeft()), local.size());
    }

    int offsetAtPoint(const QPoint& point) const override {
        for (int i = 0; i < characterCount(); ++i)
            if (characterRect(i).contains(point))
                return i;
        return -1;
    }

    void scrollToSubstring(int, int) override {}

    QString attributes(int offset, int* start, int* end) const override {
        // One run without attributes over the whole text.
        *start = 0;
        *end = characterCount();
        if (offset < 0 || offset > *end)
            *start = *end = -1;
        return {};
    }

  private:
    const ValueBox& box() const { return *static_cast<const ValueBox*>(object()); }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (className == QLatin1String(ValueBox::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new AccessibleValueBox(static_cast<ValueBox*>(object));
    return nullptr;
}

} // namespace

ValueBox::ValueBox(QWidget* parent) : QWidget(parent) {
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)accessible;
}

void ValueBox::setText(const QString& text) {
    if (text == text_)
        return;
    QAccessibleTextUpdateEvent event(this, 0, text_, text);
    text_ = text;
    update();
    QAccessible::updateAccessibility(&event);
}

QPoint ValueBox::textOrigin() const {
    return baselineStart(contentsOf(*this, frameOption(*this)), fontMetrics(), text_);
}

void ValueBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QStyleOptionFrame option = frameOption(*this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect contents = contentsOf(*this, option);
    painter.setClipRect(contents);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(baselineStart(contents, fontMetrics(), text_), text_);
}

} // namespace tonevault
