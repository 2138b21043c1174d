#pragma once

#include "model/patch_record.h"

#include <QPalette>
#include <QWidget>

#include <array>

namespace tonevault {

class ValueBox;

// Who hears of a left click on a value box: the main window, which moves the
// cursor there through the editor during an edit. The grid only reports the
// cell; it never moves the cursor itself.
class PanelGridOwner {
  public:
    virtual void cellClicked(int /*column*/, int /*row*/) {}

  protected:
    ~PanelGridOwner() = default;
};

// The 44 value boxes of the main window, laid out on the panel's nine
// columns and six rows. The boxes are displays: they never keep the keyboard
// focus, the mouse never selects their text, and a left click only reports
// its cell to the owner, as a command.
class PanelGrid : public QWidget {
    Q_OBJECT

  public:
    // Places itself at the panel's place in `parent`, its boxes in `font`
    // (by default Arial, 12 pixels, bold italic). `owner` must outlive the
    // grid.
    PanelGrid(PanelGridOwner& owner, QWidget* parent);
    PanelGrid(PanelGridOwner& owner, QWidget* parent, const QFont& font);

    // Shows `rec`. Only what differs is touched: setting an unchanged text
    // still lays out and repaints a box, and a value step changes one.
    void showRecord(const PatchRecord& rec);
    // Highlights the box of (column, row); with a 0 it only removes the
    // highlight.
    void highlight(int column, int row);

    // The box of a cell; null for a cell without one.
    ValueBox* box(int column, int row) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The entry handler of every box: the window the grid is on takes the
    // keyboard focus straight back, so keys reach its key handler.
    void Edit2Click();

    PanelGridOwner& owner_;
    // Indexed like Parameters.
    std::array<ValueBox*, FieldCount> boxes_{};
    QPalette boxPalette_;      // the button-face colour of every box
    QPalette selectedPalette_; // the window colour of the box under the cursor
};

} // namespace tonevault
