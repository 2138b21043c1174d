#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace tonevault {

class UserDialogs;

// The application object. Its general error handler shows the text of an
// exception that ended a command (a click, key or menu handler, which hand it
// over at their boundary) or a start-up step in an error box, and lets the
// program carry on.
class Application : public QApplication {
  public:
    Application(int& argc, char** argv, UserDialogs& dialogs);
    ~Application() override;
    Q_DISABLE_COPY_MOVE(Application)

    // The last resort for an exception that a handler let through into Qt's
    // event dispatch; none should, and each one that does is counted.
    bool notify(QObject* receiver, QEvent* event) override;
    int exceptionsPastTheirCommand() const { return exceptionsPastTheirCommand_; }

    // Runs one start-up step under the same handler. Returns false when the
    // step failed (and its error was shown).
    bool runStep(const std::function<void()>& step);

    // The general error handler.
    void showException(const std::exception_ptr& error);

  private:
    UserDialogs& dialogs_;
    int exceptionsPastTheirCommand_ = 0;
};

} // namespace tonevault
