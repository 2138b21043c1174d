#pragma once

#include <filesystem>

class QWidget;

namespace tonevault {

class TMainForm;
class UserDialogs;

// Opens a file named on the command line or dropped onto the main window: a
// patch text file into the current slot, a bank into all slots, each with
// its load report as ShowLoadInfo says (in a box over `reportParent`), and
// the Open and Save dialogs preset to it. A name that is neither is ignored.
// I/O errors are thrown as FileError.
void OpenNamedFile(TMainForm& form, UserDialogs& dialogs, const std::filesystem::path& name,
                   QWidget* reportParent);

} // namespace tonevault
