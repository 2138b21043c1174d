#include "named_file.h"

#include "settings/startup_argument.h"
#include "ui/main/load_report.h"
#include "ui/main/main_form.h"

namespace tonevault {

void OpenNamedFile(TMainForm& form, UserDialogs& dialogs, const QString& name,
                   QWidget* reportParent) {
    HandleStartupArgument(
        name, form.session(),
        [&](const LoadReport& report) { showLoadReport(dialogs, reportParent, report); },
        [&](const QString& fileName, int filterIndex) {
            for (FileDialogState* d : {&form.openDialog(), &form.saveDialog()}) {
                d->fileName = fileName;
                d->filterIndex = filterIndex;
            }
        });
}

} // namespace tonevault
