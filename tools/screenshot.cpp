// Renders the main window headless into a PNG for the README, optionally with
// a file opened the way the editor opens the one named on its command line:
//   QT_QPA_PLATFORM=offscreen build/bin/tonevault-screenshot docs/main-window.png [FILE]
// With --bank, the Bank window left of the main window, as a user arranges
// them, with the slot of a moved patch selected:
//   QT_QPA_PLATFORM=offscreen build/bin/tonevault-screenshot --bank docs/bank-window.png BANK
#include "editing/bank_steps.h"
#include "model/bank_operations.h"
#include "settings/startup_argument.h"
#include "ui/bank/bank_form.h"
#include "ui/main/main_form.h"
#include "ui/main/user_dialogs.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace tonevault;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool bank = argc > 1 && std::strcmp(argv[1], "--bank") == 0;
    if (bank) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s [--bank] OUT.png [FILE]\n", argv[0]);
        return 2;
    }
    QtDialogs dialogs;
    Session session;
    // The file named after the picture's, read as the program reads its
    // start-up argument.
    struct ScreenshotHooks final : MainFormHooks {
        Session& session;
        std::filesystem::path file;
        ScreenshotHooks(Session& s, std::filesystem::path f) : session(s), file(std::move(f)) {}
        void handleStartupArgument(TMainForm& form) override {
            HandleStartupArgument(file, session, {},
                                  [&](const std::filesystem::path& f, int filter) {
                                      if (filter == 1)
                                          form.bankFileOpened(f);
                                  });
        }
    } hooks(session, argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::path());
    TMainForm form(session, dialogs, hooks);
    form.show();
    if (!bank) {
        QApplication::processEvents();
        return form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    }

    TBankForm list(session, form, &form);
    form.setBankWindow(&list);
    list.resize(360, 420);
    list.show();
    // A reorganised bank: the fifth patch dragged to the top, not yet saved.
    form.changeBank(
        [](Session& s) {
            moveBlock(s.bank, 5, 5, 1);
            s.CurrentPatch = 1;
        },
        moveLabel(5, 5, 1));
    QApplication::processEvents();
    const QPixmap left = list.grab();
    const QPixmap right = form.grab();
    constexpr int Gap = 12;
    QPixmap both(left.width() + Gap + right.width(), std::max(left.height(), right.height()));
    both.fill(QColor(0xd8, 0xd8, 0xd8));
    QPainter p(&both);
    p.drawPixmap(0, 0, left);
    p.drawPixmap(left.width() + Gap, 0, right);
    p.end();
    return both.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
