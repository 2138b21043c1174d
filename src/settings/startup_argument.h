#pragma once

#include "files/patch_text_reader.h"
#include "model/bank.h"

#include <filesystem>
#include <functional>

namespace tonevault {

// Presets the Open and Save dialogs: file name and filter index (1 bank,
// 2 patch text).
using DialogPreset = std::function<void(const std::filesystem::path& file, int filterIndex)>;

// The program's first argument as the file system spells it, empty when
// there is none: on POSIX the bytes of argv[1] as they are (a name need not
// be valid UTF-8), on Windows that element of the wide command line.
std::filesystem::path startupArgument(int argc, char** argv);

// A relative name made absolute against the working folder as it is now, its
// own bytes kept; an absolute or empty one as it is. The program's folder
// may change later, and the dialogs must offer the file's own folder.
std::filesystem::path absoluteName(const std::filesystem::path& name);

// Opens the file named as the program's first argument: a name containing
// ".KT8" or ".KT9" (in any letter case) is read as a patch text file into the
// current slot, a name containing ".KTB" as a bank; a name with both is read
// both ways, in that order. Each successful read presets the dialogs with
// the name made absolute (see absoluteName()). A name with neither is
// ignored. I/O errors are thrown as FileError and end the
// handling there.
void HandleStartupArgument(const std::filesystem::path& argument, Session& session,
                           const ReportSink& report, const DialogPreset& preset);

} // namespace tonevault
