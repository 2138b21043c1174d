#include "application.h"

#include "settings/desktop_files.h"
#include "ui/main/command_guard.h"
#include "ui/main/user_dialogs.h"

#include <QIcon>

#include <exception>

namespace tonevault {

Application::Application(int& argc, char** argv, UserDialogs& dialogs)
    : QApplication(argc, argv), dialogs_(dialogs) {
    // The name is also the display name, for the message boxes' title. It is
    // not set as a display name of its own: Qt would then add " — Tonevault"
    // to every window's caption but the main window's.
    setApplicationName(QStringLiteral("Tonevault"));
    // Lets the desktop match the windows with the entry and its icon.
    setDesktopFileName(QStringLiteral("tonevault"));
    QIcon icon;
    for (const QString& file : programIconResources())
        icon.addFile(file);
    setWindowIcon(icon);
    setCommandErrorHandler([this](std::exception_ptr error) { showException(error); });
}

Application::~Application() {
    setCommandErrorHandler({});
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ++exceptionsPastTheirCommand_;
        showException(std::current_exception());
        return false;
    }
}

bool Application::runStep(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}

void Application::showException(std::exception_ptr error) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    dialogs_.showError(activeWindow(), text);
}

} // namespace tonevault
