/*
 * Checks the picture of the patch number for each of the 40 slots. Each picture is 49 by 33
 * pixels, shows "U" and a two-digit number in seven-segment form, and is red on black with
 * softened edges. The tests compare pictures from makePatchNumberPictures with single pictures
 * from patchNumberImage and probe pixels at the points patchNumberSegmentCentre gives. Slots
 * outside 1 to 40 give a black picture, and PatchNumberPictures paints each picture on first
 * request and keeps it.
 */
#include "ui/main/patch_number_pictures.h"

#include <gtest/gtest.h>

#include <QString>

#include <array>
#include <string_view>

using namespace tonevault;

namespace {

// The three exact levels a probed pixel may have: black background, full red for a lit segment and
// half red for an unlit one.
const QRgb Black = qRgb(0, 0, 0);
const QRgb Lit = qRgb(255, 0, 0);
const QRgb Unlit = qRgb(127, 0, 0);

// Slots count from 1 and the list from 0. Converting to RGB32 lets pixel() match the qRgb
// constants and lets images be compared with patchNumberImage whatever format the pixmap holds.
QImage pictureOf(const QList<QPixmap>& pictures, int slot) {
    return pictures.at(slot - 1).toImage().convertToFormat(QImage::Format_RGB32);
}

// Truncates a segment centre to the pixel it falls in, e.g. (12.7, 5.2) gives pixel (12, 5).
QRgb pixelAt(const QImage& image, QPointF p) {
    return image.pixel(int(p.x()), int(p.y()));
}

constexpr std::array<Segment, 7> AllSegments = {Segment::A, Segment::B, Segment::C, Segment::D,
                                                Segment::E, Segment::F, Segment::G};

// Gives 'A' for enum value 0, so the letter strings in the cases match only if A to G are 0 to 6
// in order.
char letterOf(Segment s) {
    return char('A' + static_cast<int>(s));
}

} // namespace

TEST(PatchNumberPictures, FortyPicturesOfTheDisplaySize) {
    const QList<QPixmap> pictures = makePatchNumberPictures();
    ASSERT_EQ(pictures.size(), 40);
    for (const QPixmap& p : pictures) {
        EXPECT_EQ(p.width(), 49);
        EXPECT_EQ(p.height(), 33);
    }
}

// Each case lists the lit segments of "U", the tens and the units digit; the
// slots are chosen so that every digit from 0 to 9 appears.
TEST(PatchNumberPictures, LitSegmentsSpellUAndThePatchNumber) {
    // `lit` holds one string per position (U, tens, units), listing the letters of the lit
    // segments; any segment missing from a string must show Unlit.
    struct Case {
        int slot;
        std::array<std::string_view, 3> lit;
    } const cases[] = {
        {1, {"BCDEF", "ABCDEF", "BC"}},     // U01
        {5, {"BCDEF", "BC", "BC"}},         // U11
        {10, {"BCDEF", "ABDEG", "ABDEG"}},  // U22
        {15, {"BCDEF", "ABCDG", "ABCDG"}},  // U33
        {20, {"BCDEF", "BCFG", "BCFG"}},    // U44
        {21, {"BCDEF", "ACDFG", "BC"}},     // U51
        {26, {"BCDEF", "ACDEFG", "ABDEG"}}, // U62
        {31, {"BCDEF", "ABC", "ABCDG"}},    // U73
        {36, {"BCDEF", "ABCDEFG", "BCFG"}}, // U84
        {40, {"BCDEF", "ABCDFG", "BCFG"}},  // U94
    };
    const QList<QPixmap> pictures = makePatchNumberPictures();
    ASSERT_EQ(pictures.size(), 40);
    for (const Case& c : cases) {
        const QImage image = pictureOf(pictures, c.slot);
        for (int position = 0; position < 3; ++position) {
            for (Segment s : AllSegments) {
                // For slot 5, position 1 is "BC", so B and C expect Lit and A, D, E, F and G
                // expect Unlit.
                const bool lit = c.lit[position].find(letterOf(s)) != std::string_view::npos;
                const QRgb pixel = pixelAt(image, patchNumberSegmentCentre(position, s));
                EXPECT_EQ(pixel, lit ? Lit : Unlit)
                    << "slot " << c.slot << ", digit " << position << ", segment " << letterOf(s)
                    << ": " << qPrintable(QString::number(pixel, 16));
            }
        }
    }
}

TEST(PatchNumberPictures, RedOnBlackWithSoftenedEdges) {
    // Slot 40 (U94) lights many segments.
    const QImage image = patchNumberImage(40);
    // Margins and the space between the digits stay black.
    for (QPoint p : {QPoint(0, 0), QPoint(48, 0), QPoint(0, 32), QPoint(48, 32), QPoint(24, 1),
                     QPoint(24, 31)})
        EXPECT_EQ(image.pixel(p), Black) << p.x() << "," << p.y();
    // The midpoint between the G centres of the "U" and the tens digit falls in the gap between
    // them.
    const QPointF betweenDigits =
        (patchNumberSegmentCentre(0, Segment::G) + patchNumberSegmentCentre(1, Segment::G)) / 2;
    EXPECT_EQ(pixelAt(image, betweenDigits), Black);

    // Only shades of red, and some in between the three pure colours where a
    // segment's edge crosses a pixel.
    int softened = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ASSERT_EQ(qGreen(pixel), 0);
            ASSERT_EQ(qBlue(pixel), 0);
            const int red = qRed(pixel);
            // A level other than the three pure ones can only come from a segment edge that covers
            // part of a pixel; requiring more than 50 such pixels shows that edges are softened.
            if (red != 0 && red != 127 && red != 255)
                ++softened;
        }
    }
    EXPECT_GT(softened, 50);
}

TEST(PatchNumberPictures, EverySlotHasItsOwnPictureAndPaintingRepeatsExactly) {
    const QList<QPixmap> pictures = makePatchNumberPictures();
    ASSERT_EQ(pictures.size(), 40);
    QList<QImage> images;
    for (int slot = 1; slot <= 40; ++slot) {
        images.append(pictureOf(pictures, slot));
        // Equality with patchNumberImage shows that painting the same slot twice gives the same
        // pixels.
        EXPECT_EQ(images.back(), patchNumberImage(slot)) << "slot " << slot;
    }
    // 780 pairs (40 × 39 / 2); the message converts the indexes back to slots.
    for (int a = 0; a < 40; ++a)
        for (int b = a + 1; b < 40; ++b)
            EXPECT_NE(images[a], images[b]) << "slots " << a + 1 << " and " << b + 1;
}

TEST(PatchNumberPictures, NoPatchNumberOutsideTheBank) {
    for (int slot : {0, 41}) {
        // Slots 0 and 41 still give a 49 by 33 image, compared against a black image of the same
        // format.
        const QImage image = patchNumberImage(slot);
        EXPECT_EQ(image.size(), QSize(49, 33));
        QImage black(image.size(), image.format());
        black.fill(Qt::black);
        EXPECT_EQ(image, black) << "slot " << slot;
    }
}

// The window's pictures are painted on first use, in whatever order the slots
// are shown, and stay the same pictures afterwards.
TEST(PatchNumberPictures, KeptPicturesAreThePaintedOnes) {
    PatchNumberPictures kept;
    // Slots 1 and 40 come twice, so the second request must return the picture kept from the
    // first.
    for (int slot : {40, 1, 17, 1, 40}) {
        const QPixmap& picture = kept.picture(slot);
        EXPECT_EQ(picture.toImage().convertToFormat(QImage::Format_RGB32), patchNumberImage(slot))
            << "slot " << slot;
        // Comparing addresses shows that picture() hands back the stored pixmap itself, not a
        // newly painted one.
        EXPECT_EQ(&kept.picture(slot), &picture) << "kept, not painted again";
    }
    // Out of range, the kept pictures give a null pixmap, not the black image that
    // patchNumberImage gives.
    EXPECT_TRUE(kept.picture(0).isNull());
    EXPECT_TRUE(kept.picture(41).isNull());
}
