#pragma once

#include "model/display_tables.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>

#include <array>

namespace tonevault {

// The device's three-digit LED display as 40 pictures: "U" and the two digits
// of the slot's patch number, slanted seven-segment digits, lit segments pure
// red and unlit ones dark red on black.

inline constexpr int PatchNumberPictureWidth = 49;
inline constexpr int PatchNumberPictureHeight = 33;

// The seven segments in their usual lettering: A top, B upper right, C lower
// right, D bottom, E lower left, F upper left, G middle.
enum class Segment { A, B, C, D, E, F, G };

// Picture k - 1 belongs to slot k (1..40).
QList<QPixmap> makePatchNumberPictures();

// The same 40 pictures, each painted the first time its slot is shown and
// kept: browsing shows one slot at a time, and most runs never visit most of
// them, so start-up paints only the first.
class PatchNumberPictures {
  public:
    // The picture of `slot` (1..40); an empty pixmap for any other number.
    const QPixmap& picture(int slot);

  private:
    std::array<QPixmap, SlotCount> pictures_;
};

// The picture of one slot (1..40) as an image, so that it can be painted and
// read back without a window system; black for any other slot number.
QImage patchNumberImage(int slot);

// Where the middle of a segment lies in the picture; `position` 0 is the "U",
// 1 the tens digit and 2 the units digit.
QPointF patchNumberSegmentCentre(int position, Segment segment);

} // namespace tonevault
