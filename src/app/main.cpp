#include "application.h"
#include "companions.h"
#include "settings/startup_argument.h"
#include "ui/main/load_report.h"
#include "ui/main/main_form.h"
#include "ui/main/native_path.h"
#include "ui/main/user_dialogs.h"

#include <memory>

using namespace tonevault;

int main(int argc, char** argv) {
    QtDialogs dialogs;
    Application app(argc, argv, dialogs);

    Session session;
    MainFormHooks hooks;
    Companions companions;
    companions.attach(hooks);
    // The file named on the command line (by a file manager, say) is read
    // before the window first appears; its report comes first, on its own.
    // Taken as the bytes it is: a name that is not valid UTF-8 must still
    // open.
    const std::filesystem::path argument = startupArgument(argc, argv);
    hooks.handleStartupArgument = [&](TMainForm& form) {
        HandleStartupArgument(
            argument, session,
            [&](const LoadReport& report) { showLoadReport(dialogs, nullptr, report); },
            [&](const std::filesystem::path& file, int filterIndex) {
                for (FileDialogState* d : {&form.openDialog(), &form.saveDialog()}) {
                    d->fileName = qtFileName(file);
                    d->filterIndex = filterIndex;
                }
            });
    };

    std::unique_ptr<TMainForm> mainForm;
    app.runStep([&] { mainForm = std::make_unique<TMainForm>(session, dialogs, hooks); });
    if (!mainForm)
        return 1;
    // About, Info and EQ follow the main window, before anything is drawn.
    app.runStep([&] { companions.create(*mainForm, session); });

    mainForm->show();
    return app.exec();
}
