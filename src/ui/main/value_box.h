#pragma once

#include <QString>
#include <QWidget>

namespace tonevault {

// One value box of the panel: a short text in a sunken box, drawn in the
// style's line-edit frame, exactly where a read-only line edit would draw it.
// It is a display, not an editor: nothing is typed into it, its text is never
// selected and it keeps no text cursor. It therefore carries none of a line
// edit's editing machinery, which costs every one of the 44 boxes a text
// layout in the application's font (a face the panel never draws in), a
// dozen connections and an undo stack before the window shows anything.
// Screen readers meet it as a read-only text box whose value is its text.
class ValueBox : public QWidget {
    Q_OBJECT

  public:
    explicit ValueBox(QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // Repaints the box and tells screen readers only when the text changes.
    void setText(const QString& text);

    // Where the text's baseline starts, in the box's coordinates: where a
    // left-aligned line edit puts it.
    QPoint textOrigin() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
};

} // namespace tonevault
