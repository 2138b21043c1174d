#pragma once

namespace tonevault {

// A write past the process's file-size limit (ulimit -f) raises SIGXFSZ,
// which by default ends the process at once and leaves a save's temporary
// file behind. Ignored, the write fails with "File too large" instead: the
// save reports it, removes its temporary file and keeps the old file. Both
// programs call this first thing in main(). Does nothing on Windows.
void ignoreFileSizeSignal();

} // namespace tonevault
