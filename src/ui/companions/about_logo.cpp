#include "about_form.h"

#include "platform/form_font.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tonevault {

QPixmap makeAboutLogo() {
    constexpr int Width = 173;
    constexpr int Height = 66;
    constexpr int Depth = 6; // how far the letters stand out, down and to the right

    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QFont font = formFont("Arial", 64, true, true);
    QPainterPath letters;
    letters.addText(0, 0, font, QStringLiteral("KT-9"));

    // Fit the letters into the picture, leaving room for their sides.
    const QRectF bounds = letters.boundingRect();
    const QRectF target(2, 2, Width - Depth - 4, Height - Depth - 4);
    const qreal scale =
        std::min(target.width() / bounds.width(), target.height() / bounds.height());
    QTransform fit;
    fit.translate(target.left(), target.top());
    fit.scale(scale, scale);
    fit.translate(-bounds.left(), -bounds.top());
    letters = fit.map(letters);

    // The sides: copies of the letters stepping back into the picture, from
    // dark at the back to grey at the front.
    p.setPen(Qt::NoPen);
    for (int step = Depth; step >= 1; --step) {
        const int shade = 40 + (Depth - step) * 16;
        p.setBrush(QColor(shade, shade, shade));
        p.drawPath(letters.translated(step, step));
    }

    // The white face, a little shaded towards the bottom, with a fine edge.
    QLinearGradient face(0, target.top(), 0, target.bottom());
    face.setColorAt(0.0, Qt::white);
    face.setColorAt(1.0, QColor(226, 226, 226));
    p.setBrush(face);
    p.setPen(QPen(QColor(96, 96, 96), 0.8));
    p.drawPath(letters);
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace tonevault
