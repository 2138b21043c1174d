// Renders the main window headless into a PNG for the README:
//   QT_QPA_PLATFORM=offscreen build/bin/tonevault-screenshot docs/main-window.png
#include "ui/main/main_form.h"
#include "ui/main/user_dialogs.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

using namespace tonevault;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    QtDialogs dialogs;
    Session session;
    TMainForm form(session, dialogs);
    form.show();
    QApplication::processEvents();
    QPixmap shot = form.grab();
    return shot.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
