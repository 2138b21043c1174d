#include "startup_argument.h"

#include "files/bank_file.h"
#include "files/native_path.h"
#include "files/text_ops.h"

namespace tonevault {

void HandleStartupArgument(const QString& argument, Session& session, const ReportSink& report,
                           const DialogPreset& preset) {
    if (argument.isEmpty())
        return;
    const std::string name = argument.toStdString();
    const std::filesystem::path path = nativePath(argument);
    if (namesPatchText(name)) {
        ReadPatchText(path, session, report);
        preset(argument, 2);
    }
    if (namesBank(name)) {
        LoadBankFile(path, session.bank);
        preset(argument, 1);
    }
}

} // namespace tonevault
