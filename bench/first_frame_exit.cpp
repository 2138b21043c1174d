// Preloaded (LD_PRELOAD) into a Qt Widgets program, ends it as soon as its
// first frame is out: the first paint of a top-level window is followed, once
// the painting and the flush to the screen are done, by _exit(0). The program
// itself is not changed; the start-up benchmark loads this into the editor and
// into a bare window alike, so both pay the same small cost for it.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {

class FirstFrameExit : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            painted_ = true;
            // The paint event reaches the window before its children are
            // painted and the frame is flushed; a zero timer runs after both.
            QTimer::singleShot(0, [] { ::_exit(0); });
        }
        return false;
    }

  private:
    bool painted_ = false;
};

void installFirstFrameExit() {
    QCoreApplication::instance()->installEventFilter(new FirstFrameExit);
}

} // namespace

// Runs when the program's QApplication is created.
Q_COREAPP_STARTUP_FUNCTION(installFirstFrameExit)
