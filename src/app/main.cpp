#include "application.h"
#include "files/file_size_signal.h"
#include "settings/startup_argument.h"
#include "ui/main/load_report.h"
#include "ui/main/main_form.h"
#include "ui/main/user_dialogs.h"

#include <memory>

using namespace tonevault;

int main(int argc, char** argv) {
    ignoreFileSizeSignal();
    QtDialogs dialogs;
    Application app(argc, argv, dialogs);

    Session session;
    MainFormHooks hooks;
    // The file named on the command line (by a file manager, say) is read
    // before the window first appears; its report comes first, on its own.
    const QString argument = QCoreApplication::arguments().value(1);
    hooks.handleStartupArgument = [&](TMainForm& form) {
        HandleStartupArgument(
            argument, session,
            [&](const LoadReport& report) { showLoadReport(dialogs, nullptr, report); },
            [&](const QString& fileName, int filterIndex) {
                for (FileDialogState* d : {&form.openDialog(), &form.saveDialog()}) {
                    d->fileName = fileName;
                    d->filterIndex = filterIndex;
                }
            });
    };

    std::unique_ptr<TMainForm> mainForm;
    app.runStep([&] { mainForm = std::make_unique<TMainForm>(session, dialogs, hooks); });
    if (!mainForm)
        return 1;

    mainForm->show();
    return app.exec();
}
