#pragma once

#include "files/patch_text_reader.h"

#include <QString>

class QWidget;

namespace tonevault {

class UserDialogs;

// One line per rejected value: where it sits on the panel, its field, and
// the cell text the reader could not accept, so the file can be mended.
QString loadReportDetails(const LoadReport& report);

// The information box after a patch text file was read with problems.
void showLoadReport(UserDialogs& dialogs, QWidget* parent, const LoadReport& report);

} // namespace tonevault
