#pragma once

// Header-only: the one way the windows make the fonts they are drawn in.
#include <QFont>
#include <QString>

namespace tonevault {

// A font of `family` at a height in pixels, not points: the windows are laid
// out in pixels, and a point size would grow the text with the screen's
// resolution while the controls keep their size.
inline QFont formFont(const char* family, int pixels, bool bold = false, bool italic = false,
                      bool underline = false) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

} // namespace tonevault
