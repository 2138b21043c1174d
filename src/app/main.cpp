#include "application.h"
#include "companions.h"
#include "files/file_size_signal.h"
#include "named_file.h"
#include "platform/native_path.h"
#include "safety_net.h"
#include "settings/file_types.h"
#include "settings/qsettings_store.h"
#include "settings/startup_argument.h"
#include "ui/bank/bank_form.h"
#include "ui/companions/eq_form.h"
#include "ui/companions/info_form.h"
#include "ui/main/main_form.h"
#include "ui/main/user_dialogs.h"
#include "window_settings_binding.h"

#include <memory>

using namespace tonevault;

int main(int argc, char** argv) {
    ignoreFileSizeSignal();
    QtDialogs dialogs;
    Application app(argc, argv, dialogs);

    Session session;
    MainFormHooks hooks;
    QSettingsStore settingsStore;
    WindowSettingsBinding windowSettings(settingsStore, session, dialogs);
    windowSettings.attach(hooks);
    Companions companions; // outlives the main window, which uses its windows
    // The file named on the command line (by a file manager, say) is read
    // before the window first appears; its report comes first, on its own.
    // Taken as the bytes it is: a name that is not valid UTF-8 must still
    // open.
    const std::filesystem::path argument = startupArgument(argc, argv);
    hooks.handleStartupArgument = [&](TMainForm& form) {
        OpenNamedFile(form, dialogs, argument, nullptr);
    };
    hooks.openDroppedFile = [&](TMainForm& form, const QString& name) {
        OpenNamedFile(form, dialogs, nativePath(name), &form);
    };
    hooks.registerFiletypes = [] { RegisterFiletypes(); };
    hooks.unregisterFiletypes = [] { UnregisterFiletypes(); };

    // Before the main window: what a run that ended without closing left is
    // kept first, as "crashed"; the window then starts as it always does.
    // Outlives the main window, which keeps what it throws away through it.
    const std::unique_ptr<BankSafetyNet> safetyNet = makeSafetyNet();
    app.runStep([&] {
        safetyNet->start();
        if (const std::optional<std::string> failure = safetyNet->takeFailure())
            dialogs.showError(nullptr, QString::fromLocal8Bit(failure->c_str()));
    });

    std::unique_ptr<TMainForm> mainForm;
    app.runStep([&] { mainForm = std::make_unique<TMainForm>(session, dialogs, hooks); });
    if (!mainForm)
        return 1;
    mainForm->setSafetyNet(safetyNet.get());
    windowSettings.restoreMainWindow(*mainForm);
    // About, Info and EQ follow the main window, before anything is drawn;
    // Info and EQ come back where they were.
    app.runStep([&] {
        companions.create(*mainForm, session);
        windowSettings.restoreInfoWindow(*companions.info());
        windowSettings.restoreEqWindow(*companions.eq());
        windowSettings.restoreBankWindow(*companions.bank());
    });

    mainForm->show();
    return app.exec();
}
