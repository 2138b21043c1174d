#pragma once

// Header-only: the one way the windows make the fonts they are drawn in.
#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <cstring>
#include <iterator>

namespace tonevault {

// The family to name for `family`: the family itself where it is installed;
// otherwise its metric-compatible stand-in where that is installed (the
// Liberation faces are how Arial and Courier New come to a Linux desktop);
// otherwise the name as it stands, for the font matcher to resolve. Asked for
// a family it does not have, Qt searches the matcher's whole list of
// fallbacks once for every style, the costliest font work of the start-up;
// naming the stand-in gives the same face without it.
inline QString installedFamily(const char* family) {
    struct StandIn {
        const char* family;
        const char* standIn;
    };
    static constexpr StandIn standIns[] = {{"Arial", "Liberation Sans"},
                                           {"Courier New", "Liberation Mono"}};
    // Looked up once: the installed families do not change under a running
    // window.
    static const std::array<QString, std::size(standIns)> named = [] {
        const QStringList installed = QFontDatabase::families();
        std::array<QString, std::size(standIns)> names;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const QString family = QString::fromLatin1(standIns[i].family);
            const QString standIn = QString::fromLatin1(standIns[i].standIn);
            names[i] = installed.contains(family, Qt::CaseInsensitive) ||
                               !installed.contains(standIn, Qt::CaseInsensitive)
                           ? family
                           : standIn;
        }
        return names;
    }();
    for (std::size_t i = 0; i < named.size(); ++i)
        if (std::strcmp(family, standIns[i].family) == 0)
            return named[i];
    return QString::fromLatin1(family);
}

// A font of `family` at a height in pixels, not points: the windows are laid
// out in pixels, and a point size would grow the text with the screen's
// resolution while the controls keep their size.
inline QFont formFont(const char* family, int pixels, bool bold = false, bool italic = false,
                      bool underline = false) {
    QFont f(installedFamily(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

} // namespace tonevault
