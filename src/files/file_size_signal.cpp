/*
 * Ignores SIGXFSZ on POSIX systems and does nothing on Windows.
 */
#include "file_size_signal.h"

#ifndef _WIN32
#include <csignal>
#endif

namespace tonevault {

void ignoreFileSizeSignal() {
#ifndef _WIN32
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace tonevault
