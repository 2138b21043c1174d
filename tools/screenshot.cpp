// Renders the main window headless into a PNG for the README, optionally with
// a file opened the way the editor opens the one named on its command line:
//   QT_QPA_PLATFORM=offscreen build/bin/tonevault-screenshot docs/main-window.png [FILE]
#include "settings/startup_argument.h"
#include "ui/main/main_form.h"
#include "ui/main/user_dialogs.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

using namespace tonevault;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUT.png [FILE]\n", argv[0]);
        return 2;
    }
    QtDialogs dialogs;
    Session session;
    MainFormHooks hooks;
    const std::filesystem::path file =
        argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::path();
    hooks.handleStartupArgument = [&](TMainForm&) {
        HandleStartupArgument(file, session, {}, [](const std::filesystem::path&, int) {});
    };
    TMainForm form(session, dialogs, hooks);
    form.show();
    QApplication::processEvents();
    return form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
