#include "panel_grid.h"

#include "command_guard.h"
#include "model/parameter_table.h"
#include "platform/form_font.h"
#include "value_box.h"

#include <QMouseEvent>

#include <algorithm>

namespace tonevault {

namespace {

constexpr int GridLeft = 6;
constexpr int GridTop = 58;

bool isMouseEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

} // namespace

// The boxes take their font and colours from the grid, set once. The grid
// draws nothing and takes no click a box or label would have had.
PanelGrid::PanelGrid(PanelGridOwner& owner, QWidget* parent)
    : PanelGrid(owner, parent, formFont("Arial", 12, true, true)) {}

PanelGrid::PanelGrid(PanelGridOwner& owner, QWidget* parent, const QFont& font)
    : QWidget(parent), owner_(owner) {
    // The highlight is the background alone: the box under the cursor in the
    // window colour, every other box in the button-face colour.
    boxPalette_ = palette();
    boxPalette_.setColor(QPalette::Base, palette().color(QPalette::Button));
    selectedPalette_ = palette();
    selectedPalette_.setColor(QPalette::Base, palette().color(QPalette::Base));

    setObjectName(QStringLiteral("ValueGrid"));
    setGeometry(GridLeft, GridTop, 36 * (ColumnCount - 1) + 33, 18 * (RowCount - 1) + 17);
    setFont(font);
    setPalette(boxPalette_);
    setContextMenuPolicy(Qt::PreventContextMenu);
    for (std::size_t i = 0; i < Parameters.size(); ++i) {
        const Parameter& p = Parameters[i];
        auto* box = new ValueBox(this);
        box->setObjectName(QString::fromLatin1(p.box));
        box->setGeometry(36 * (p.column - 1), 18 * (p.row - 1), 33, 17);
        // A click may enter the box, but Edit2Click hands the focus straight
        // back to the window; Tab never lands here.
        box->setFocusPolicy(Qt::ClickFocus);
        box->setToolTip(QString::fromLatin1(p.hint));
        const auto& column = ColumnLabels[p.column - 1];
        box->setAccessibleName(
            QString::fromLatin1(column.data(), static_cast<qsizetype>(column.size())) +
            QLatin1Char(' ') + QString::fromLatin1(p.hint));
        box->setContextMenuPolicy(Qt::PreventContextMenu);
        box->installEventFilter(this);
        boxes_[i] = box;
    }
}

ValueBox* PanelGrid::box(int column, int row) const {
    const Parameter* p = parameterAt(column, row);
    return p ? boxes_[static_cast<std::size_t>(p - Parameters.data())] : nullptr;
}

void PanelGrid::showRecord(const PatchRecord& rec) {
    for (std::size_t i = 0; i < Parameters.size(); ++i) {
        const Parameter& p = Parameters[i];
        ValueBox* box = boxes_[i];
        box->setText(QString::fromStdString(panelText(p, rec)));
        // A value the modulation type has no use for stays visible, greyed.
        if (p.onlyBelowModType != 0 && box->isEnabled() != exists(p, rec))
            box->setEnabled(exists(p, rec));
    }
}

void PanelGrid::highlight(int column, int row) {
    const bool select = column != 0 && row != 0;
    const ValueBox* selected = select ? box(column, row) : nullptr;
    for (ValueBox* b : boxes_) {
        const bool on = b == selected;
        const QPalette& wanted = on ? selectedPalette_ : boxPalette_;
        if (b->palette().color(QPalette::Base) != wanted.color(QPalette::Base))
            b->setPalette(wanted);
        // A screen reader hears which box holds the cursor; the others keep
        // their hint as their description.
        const QString description = on ? QStringLiteral("Selected") : QString();
        if (b->accessibleDescription() != description)
            b->setAccessibleDescription(description);
    }
}

void PanelGrid::Edit2Click() {
    window()->setFocus(Qt::OtherFocusReason);
}

bool PanelGrid::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<ValueBox*>(watched);
    if (!box)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn)
        Edit2Click();
    // The boxes are displays: the mouse never selects their text. A left
    // click reports the box's cell.
    if (isMouseEvent(event->type())) {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const auto it = std::find(boxes_.begin(), boxes_.end(), box);
            if (it != boxes_.end()) {
                const Parameter& p = Parameters[static_cast<std::size_t>(it - boxes_.begin())];
                runCommand([&] { owner_.cellClicked(p.column, p.row); });
            }
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tonevault
