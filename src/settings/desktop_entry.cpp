/*
 * Turns a program path into one Exec argument of a desktop entry and puts it into the entry
 * template. execArgument works in two passes, the Exec quoting first and the string value escapes
 * second; desktopEntryText only substitutes its result.
 */
#include "desktop_entry.h"

namespace tonevault {

namespace {

bool reserved(QChar c) {
    static const QString Reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return Reserved.contains(c);
}

} // namespace

QString execArgument(const QString& argument) {
    // First the quoting of the Exec rules...
    bool quote = argument.isEmpty();
    for (const QChar c : argument)
        quote = quote || reserved(c);
    QString quoted;
    if (quote)
        quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        else if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') ||
                           c == QLatin1Char('$') || c == QLatin1Char('\\')))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    if (quote)
        quoted += QLatin1Char('"');

    // ...then the escapes every string value of a desktop entry goes through.
    QString value;
    // A backslash added by the first pass is doubled here: a$b becomes "a\$b", then "a\\$b".
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\':
            value += QLatin1String("\\\\");
            break;
        case '\n':
            value += QLatin1String("\\n");
            break;
        case '\t':
            value += QLatin1String("\\t");
            break;
        case '\r':
            value += QLatin1String("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

QString desktopEntryText(const QString& entryTemplate, const QString& program) {
    QString text = entryTemplate;
    // Every occurrence of the placeholder is replaced; a template without one comes back
    // unchanged.
    text.replace(QLatin1String(ExecPlaceholder), execArgument(program));
    return text;
}

} // namespace tonevault
