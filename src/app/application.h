#pragma once

#include <QApplication>

#include <functional>

namespace tonevault {

class UserDialogs;

// The application object. Its general error handler catches an exception
// that escapes an event handler (a command) or a start-up step, shows its
// text in an error box, and lets the program carry on.
class Application : public QApplication {
  public:
    Application(int& argc, char** argv, UserDialogs& dialogs);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs one start-up step under the same handler. Returns false when the
    // step failed (and its error was shown).
    bool runStep(const std::function<void()>& step);

  private:
    void showException();

    UserDialogs& dialogs_;
};

} // namespace tonevault
