#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tonevault::cli {

inline constexpr int ExitOk = 0;
inline constexpr int ExitProblems = 1; // bad values found or refused, differences, no match
inline constexpr int ExitError = 2;    // bad command line, or a file could not be read or written

// Runs one tonevault-cli command line (`args[0]` is the program's name; the
// arguments are taken as the bytes they are) and returns the exit status.
// "-" reads `in` or writes `out`; results go to `out`, messages to `err`.
// Nothing is thrown.
int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);

} // namespace tonevault::cli
