#include "ui/main/patch_number_pictures.h"

#include "model/display_tables.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>

#include <array>
#include <cstdint>

namespace tonevault {

namespace {

// Digit cell before slanting: outer edges of the segments, in pixels. A cell
// about half as wide as it is tall reads as an LED digit even after the main
// window squeezes the picture to 28 pixels height.
constexpr double DigitWidth = 12.0;
constexpr double DigitHeight = 23.0;
// A whole-pixel thickness keeps the long edges of the horizontal segments on
// pixel boundaries, so only the slanted and bevelled edges are softened.
constexpr double Stroke = 3.0;  // segment thickness
constexpr double Spacing = 3.0; // between two digit cells
constexpr double TipGap = 0.6;  // each segment end stops short of the corner by this much
constexpr double Slant = 0.15;  // horizontal shift per pixel of height: about 8.5 degrees
constexpr double Top = (PatchNumberPictureHeight - DigitHeight) / 2;

constexpr double SlantShift = DigitHeight * Slant;
constexpr double TotalWidth = 3 * DigitWidth + 2 * Spacing + SlantShift;
constexpr double Left = (PatchNumberPictureWidth - TotalWidth) / 2;

static_assert(Left >= 1.0, "the three digits must fit the picture's width");
static_assert(Top + DigitHeight <= PatchNumberPictureHeight - 1.0,
              "the digits must fit the picture's height");

const QColor Background(0, 0, 0);
const QColor Unlit(127, 0, 0);
const QColor Lit(255, 0, 0);

// Segment centre lines run between these corners of the cell.
constexpr double XLeft = Stroke / 2;
constexpr double XRight = DigitWidth - Stroke / 2;
constexpr double YTop = Stroke / 2;
constexpr double YMiddle = DigitHeight / 2;
constexpr double YBottom = DigitHeight - Stroke / 2;

struct Span {
    QPointF from;
    QPointF to;
};

// Indexed by Segment.
constexpr std::array<Span, 7> SegmentSpans = {{
    {{XLeft, YTop}, {XRight, YTop}},        // A
    {{XRight, YTop}, {XRight, YMiddle}},    // B
    {{XRight, YMiddle}, {XRight, YBottom}}, // C
    {{XLeft, YBottom}, {XRight, YBottom}},  // D
    {{XLeft, YMiddle}, {XLeft, YBottom}},   // E
    {{XLeft, YTop}, {XLeft, YMiddle}},      // F
    {{XLeft, YMiddle}, {XRight, YMiddle}},  // G
}};

constexpr std::uint8_t bit(Segment s) {
    return std::uint8_t(1u << static_cast<int>(s));
}

constexpr std::uint8_t segments(std::initializer_list<Segment> lit) {
    std::uint8_t mask = 0;
    for (Segment s : lit)
        mask |= bit(s);
    return mask;
}

using enum Segment;

constexpr std::array<std::uint8_t, 10> DigitSegments = {
    segments({A, B, C, D, E, F}),    // 0
    segments({B, C}),                // 1
    segments({A, B, D, E, G}),       // 2
    segments({A, B, C, D, G}),       // 3
    segments({B, C, F, G}),          // 4
    segments({A, C, D, F, G}),       // 5
    segments({A, C, D, E, F, G}),    // 6
    segments({A, B, C}),             // 7
    segments({A, B, C, D, E, F, G}), // 8
    segments({A, B, C, D, F, G}),    // 9
};

constexpr std::uint8_t LetterU = segments({B, C, D, E, F});

// From the upright cell of digit `position` into the picture: the cell is
// sheared about its bottom edge, so the top leans to the right.
QPointF toPicture(int position, QPointF p) {
    const double cellLeft = Left + position * (DigitWidth + Spacing);
    return {cellLeft + p.x() + (DigitHeight - p.y()) * Slant, Top + p.y()};
}

// A segment is a long hexagon whose ends are bevelled at 45 degrees, so that
// neighbouring segments meet along a thin diagonal gap as on an LED display.
QPolygonF segmentPolygon(int position, Segment s) {
    const Span& span = SegmentSpans[static_cast<int>(s)];
    const double half = Stroke / 2;
    const bool horizontal = span.from.y() == span.to.y();
    // Along the segment (u) and across it (v).
    const QPointF u = horizontal ? QPointF(1, 0) : QPointF(0, 1);
    const QPointF v = horizontal ? QPointF(0, 1) : QPointF(1, 0);
    const QPointF start = span.from + u * TipGap;
    const QPointF end = span.to - u * TipGap;
    const QPointF upright[] = {
        start, start + u * half - v * half, end - u * half - v * half,
        end,   end - u * half + v * half,   start + u * half + v * half,
    };
    QPolygonF polygon;
    for (const QPointF& p : upright)
        polygon << toPicture(position, p);
    return polygon;
}

void paintDigit(QPainter& painter, int position, std::uint8_t litSegments) {
    for (int i = 0; i < 7; ++i) {
        const auto s = static_cast<Segment>(i);
        painter.setBrush(litSegments & bit(s) ? Lit : Unlit);
        painter.drawPolygon(segmentPolygon(position, s));
    }
}

} // namespace

QImage patchNumberImage(int slot) {
    QImage image(PatchNumberPictureWidth, PatchNumberPictureHeight, QImage::Format_RGB32);
    image.fill(Background);
    const std::string_view name = patchNumberName(slot);
    if (name.size() != 2)
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    paintDigit(painter, 0, LetterU);
    paintDigit(painter, 1, DigitSegments[name[0] - '0']);
    paintDigit(painter, 2, DigitSegments[name[1] - '0']);
    return image;
}

QList<QPixmap> makePatchNumberPictures() {
    QList<QPixmap> pictures;
    pictures.reserve(SlotCount);
    for (int slot = 1; slot <= SlotCount; ++slot)
        pictures.append(QPixmap::fromImage(patchNumberImage(slot)));
    return pictures;
}

const QPixmap& PatchNumberPictures::picture(int slot) {
    static const QPixmap none;
    if (slot < 1 || slot > SlotCount)
        return none;
    QPixmap& p = pictures_[static_cast<std::size_t>(slot - 1)];
    if (p.isNull())
        p = QPixmap::fromImage(patchNumberImage(slot));
    return p;
}

QPointF patchNumberSegmentCentre(int position, Segment segment) {
    const Span& span = SegmentSpans[static_cast<int>(segment)];
    return toPicture(position, (span.from + span.to) / 2);
}

} // namespace tonevault
