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

#include <filesystem>
#include <memory>
#include <utility>

using namespace tonevault;

namespace {

// The program's steps of the main window: its settings, the file named at
// start-up, a dropped file and the file types.
class ProgramHooks final : public MainFormHooks {
  public:
    ProgramHooks(WindowSettingsBinding& settings, UserDialogs& dialogs,
                 std::filesystem::path argument)
        : settings_(settings), dialogs_(dialogs), argument_(std::move(argument)) {}

    void readSettings() override { settings_.readSettings(); }
    void storeSettings() override { settings_.storeSettings(); }
    void handleStartupArgument(TMainForm& form) override {
        OpenNamedFile(form, dialogs_, argument_, nullptr);
    }
    void openDroppedFile(TMainForm& form, const std::filesystem::path& name) override {
        OpenNamedFile(form, dialogs_, name, &form);
    }
    void registerFiletypes() override { RegisterFiletypes(); }
    void unregisterFiletypes() override { UnregisterFiletypes(); }

  private:
    WindowSettingsBinding& settings_;
    UserDialogs& dialogs_;
    const std::filesystem::path argument_;
};

} // namespace

int main(int argc, char** argv) {
    ignoreFileSizeSignal();
    QtDialogs dialogs;
    Application app(argc, argv, dialogs);

    Session session;
    QSettingsStore settingsStore;
    WindowSettingsBinding windowSettings(settingsStore, session, dialogs);
    Companions companions; // outlives the main window, which uses its windows
    // The file named on the command line (by a file manager, say) is read
    // before the window first appears; its report comes first, on its own.
    // Taken as the bytes it is: a name that is not valid UTF-8 must still
    // open. A relative name is made absolute at once, against the folder
    // the program was started in.
    ProgramHooks hooks(windowSettings, dialogs, absoluteName(startupArgument(argc, argv)));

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
