#pragma once

#include <QStringList>

#include <iosfwd>

namespace tonevault::cli {

inline constexpr int ExitOk = 0;
inline constexpr int ExitProblems = 1; // the files hold bad values, or diff found differences
inline constexpr int ExitError = 2;    // bad command line, or a file could not be read or written

// Runs one tonevault-cli command line (`args[0]` is the program's name) and
// returns the exit status. Results go to `out`, messages to `err`; nothing
// is thrown.
int runCli(const QStringList& args, std::ostream& out, std::ostream& err);

} // namespace tonevault::cli
