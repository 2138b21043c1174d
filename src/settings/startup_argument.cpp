#include "startup_argument.h"

#include "files/bank_file.h"
#include "files/native_path.h"

namespace tonevault {

namespace {

// Only ASCII letters are upper-cased, as the name tests expect.
QString asciiUpper(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

} // namespace

void HandleStartupArgument(const QString& argument, Session& session, const ReportSink& report,
                           const DialogPreset& preset) {
    if (argument.isEmpty())
        return;
    const QString upper = asciiUpper(argument);
    const std::filesystem::path path = nativePath(argument);
    if (upper.contains(QLatin1String(".KT8")) || upper.contains(QLatin1String(".KT9"))) {
        ReadPatchText(path, session, report);
        preset(argument, 2);
    }
    if (upper.contains(QLatin1String(".KTB"))) {
        LoadBankFile(path, session.bank);
        preset(argument, 1);
    }
}

} // namespace tonevault
