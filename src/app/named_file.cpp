#include "named_file.h"

#include "editing/bank_steps.h"
#include "platform/native_path.h"
#include "settings/startup_argument.h"
#include "ui/main/load_report.h"
#include "ui/main/main_form.h"

namespace tonevault {

void OpenNamedFile(TMainForm& form, UserDialogs& dialogs, const std::filesystem::path& name,
                   QWidget* reportParent) {
    HandleStartupArgument(
        name, form.session(),
        [&](const LoadReport& report) { showLoadReport(dialogs, reportParent, report); },
        [&](const std::filesystem::path& file, int filterIndex) {
            for (FileDialogState* d : {&form.openDialog(), &form.saveDialog()}) {
                d->fileName = qtFileName(file);
                d->filterIndex = filterIndex;
            }
            if (filterIndex == 1) // a bank: what "unsaved changes" is measured against
                form.bankFileOpened(file);
        });
    // One undo step, whether it came at start-up (where undo begins after it)
    // or was dropped; no name, no step, and no comparing of the bank.
    if (!name.empty())
        form.bankChanged(openLabel(qtFileName(name.filename()).toStdString()));
}

} // namespace tonevault
