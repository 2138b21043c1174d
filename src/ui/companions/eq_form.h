#pragma once

#include "editing/companion_windows.h"
#include "model/bank.h"

#include <QWidget>

class QPainter;

namespace tonevault {

// "KT9 Parametric Equalizer": the response of the current patch's three EQ
// bands, with a read-out of frequency and gain under the pointer.
class TEQForm : public QWidget, public EqWindow {
    Q_OBJECT

  public:
    explicit TEQForm(Session& session, QWidget* parent = nullptr);

    void repaintCurve() override;
    void setWindowShown(bool shown) override;
    void setInputEnabled(bool enabled) override;

    // Draws the whole picture of the current patch.
    void APaint(QPainter& painter);
    // Sets the read-out for pointer column X; the row does not matter.
    void FormMouseMove(int X, int Y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    Session& session_;
};

} // namespace tonevault
