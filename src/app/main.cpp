#include "application.h"
#include "ui/main/main_form.h"
#include "ui/main/user_dialogs.h"

#include <memory>

using namespace tonevault;

int main(int argc, char** argv) {
    QtDialogs dialogs;
    Application app(argc, argv, dialogs);

    Session session;
    MainFormHooks hooks;
    std::unique_ptr<TMainForm> mainForm;
    app.runStep([&] { mainForm = std::make_unique<TMainForm>(session, dialogs, hooks); });
    if (!mainForm)
        return 1;

    mainForm->show();
    return app.exec();
}
