#include "eq_form.h"

#include "eq_curve.h"
#include "platform/form_font.h"
#include "platform/window_hints.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace tonevault {

namespace {

QPolygon polygon(const EqPolyline& line) {
    QPolygon p;
    p.reserve(static_cast<int>(line.size()));
    for (const EqPoint& point : line)
        p << QPoint(point.x, point.y);
    return p;
}

} // namespace

TEQForm::TEQForm(Session& session, QWidget* parent)
    : QWidget(parent, windowFlagsFor(WindowRole::Companion)), session_(session) {
    setObjectName(QStringLiteral("EQForm"));
    setWindowTitle(QStringLiteral("KT9 Parametric Equalizer"));
    setAccessibleName(windowTitle());
    setFixedSize(413, 213);
    applyWindowRole(*this, WindowRole::Companion);
    move(607, 152);
    setFont(formFont("Arial", 11, true, true));
    // The paint covers every pixel; the read-out follows the pointer without
    // a button held.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void TEQForm::repaintCurve() {
    update();
}

void TEQForm::setWindowShown(bool shown) {
    setVisible(shown);
}

void TEQForm::setInputEnabled(bool enabled) {
    setEnabled(enabled);
}

void TEQForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    APaint(painter);
}

void TEQForm::APaint(QPainter& painter) {
    // Disabled while About or Copy is open, the picture still looks the same.
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Active, QPalette::Window);
    const QColor shadow = pal.color(QPalette::Active, QPalette::Dark);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), face);

    // One-pixel lines leave out their end pixel, as the grid's spans count.
    QPen thin(shadow, 1);
    thin.setCapStyle(Qt::FlatCap);
    QPen thick(Qt::black, 2);
    thick.setCapStyle(Qt::RoundCap);
    thick.setJoinStyle(Qt::RoundJoin);

    const EqCurves curves = eqCurves(session_.current());
    painter.setPen(thin);
    for (const EqPolyline& band : curves.bands)
        painter.drawPolyline(polygon(band));
    painter.setPen(thick);
    painter.drawPolyline(polygon(curves.sum));

    // The grid goes over the curves.
    painter.setPen(thin);
    for (int y : EqGridRows)
        painter.drawLine(EqGridLeft, y, EqGridRight, y);
    for (int x : EqGridColumns)
        painter.drawLine(x, EqGridTop, x, EqGridBottom);

    painter.setPen(pal.color(QPalette::Active, QPalette::WindowText));
    painter.setFont(font());
    for (const EqLabel& label : EqLabels)
        painter.drawText(QRect(label.left, label.top, width(), height()),
                         Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(label.text));
}

void TEQForm::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // With a button held the pointer is followed outside the window too;
    // the read-out is only for the picture.
    if (rect().contains(pos))
        FormMouseMove(pos.x(), pos.y());
    QWidget::mouseMoveEvent(event);
}

void TEQForm::FormMouseMove(int X, int Y) {
    const QString readout = QString::fromStdString(eqReadout(session_.current(), X));
    setToolTip(readout);
    // A tooltip already shown follows the pointer, so the read-out is live.
    if (QToolTip::isVisible())
        QToolTip::showText(mapToGlobal(QPoint(X, Y)), readout, this);
}

void TEQForm::closeEvent(QCloseEvent* event) {
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    session_.EqShown = false;
    event->accept(); // hidden, not destroyed
}

} // namespace tonevault
