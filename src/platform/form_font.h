#pragma once

// Header-only: the one way the windows make the fonts they are drawn in.
#include <QFont>
#include <QFontInfo>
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

// `font` in the face `drawn` resolved to. Where a family such as Arial is not
// installed, Qt looks for its stand-in (fontconfig's list of fallbacks for
// the family) once for every style asked for; naming the face a font of the
// same family already resolved to gives the same face without that search.
// `drawn` should be a font the window draws in anyway: finding its face loads
// it.
inline QFont inFaceOf(QFont font, const QFont& drawn) {
    font.setFamily(QFontInfo(drawn).family());
    return font;
}

} // namespace tonevault
