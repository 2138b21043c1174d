/*
 * Builds the details text of the information box shown after a patch text file is read with
 * problems.
 */
#include "load_report.h"

#include "model/parameter_table.h"
#include "model/windows1252.h"
#include "user_dialogs.h"

namespace tonevault {

QString loadReportDetails(const LoadReport& report) {
    QStringList lines;
    // The cut note joins the details only when the box's main text is not already that note.
    if (report.cut && report.text() != report.cutNote())
        lines << QString::fromStdString(report.cutNote());
    for (const ReadFailure& failure : report.failed) {
        const Parameter& p = parameterOf(failure.field);
        // Columns are counted from 1, so column 1 names ColumnLabels[0].
        const auto& column = ColumnLabels[p.column - 1];
        lines << QStringLiteral("%1 %2 (%3): \"%4\"")
                     .arg(QString::fromLatin1(column.data(), static_cast<qsizetype>(column.size())),
                          QString::fromLatin1(p.hint),
                          QString::fromLatin1(fieldInfo(failure.field).name),
                          QString::fromStdString(utf8FromCp1252(failure.cell)));
    }
    // Empty when no line was added.
    return lines.join(QLatin1Char('\n'));
}

void showLoadReport(UserDialogs& dialogs, QWidget* parent, const LoadReport& report) {
    dialogs.showInformation(parent, QString::fromStdString(report.text()),
                            loadReportDetails(report));
}

} // namespace tonevault
