#pragma once

#include <QString>

namespace tonevault {

// One argument of a desktop entry's Exec line, written so that the desktop
// hands the program exactly `argument`: quoted when it holds a character the
// Exec rules reserve, with `"`, `` ` ``, `$` and `\` escaped inside the
// quotes, `%` doubled so it is no field code, and the result escaped once
// more as a string value (backslashes doubled, newline, tab and carriage
// return as \n, \t, \r).
QString execArgument(const QString& argument);

// The desktop entry from its template: the Exec line's program placeholder
// replaced by `program`, written as execArgument() does.
QString desktopEntryText(const QString& entryTemplate, const QString& program);

// The placeholder the template and the build both know.
inline constexpr char ExecPlaceholder[] = "@TONEVAULT_EXEC@";

} // namespace tonevault
