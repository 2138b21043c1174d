/*
 * Tests the EQ picture's math: how a pixel column maps to a frequency on a log axis, half-to-even
 * rounding, the polylines for each band and for their sum, the text shown under the pointer, and
 * what happens with frequency indices outside the table or gains far out of range. Each test
 * builds a cleared record with only the six EQ fields set from a Bands value. It then reads
 * polyline rows at a column, or a polyline's highest and lowest row. Row 99 is the 0 dB line and y
 * grows downward, so a boost gives a smaller row.
 */
#include "model/bank.h"
#include "ui/companions/eq_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace tonevault;

namespace {

PatchRecord clearedPatch() {
    PatchRecord rec{};
    ClearPatch(rec);
    return rec;
}

// All gains default to 0, so every band that a case does not set stays flat.
struct Bands {
    std::uint8_t freq1 = 0, freq2 = 0, freq3 = 7;
    std::int32_t gain1 = 0, gain2 = 0, gain3 = 0;
};

PatchRecord patch(Bands b) {
    PatchRecord rec = clearedPatch();
    rec.EqFreq1 = b.freq1;
    rec.EqFreq2 = b.freq2;
    rec.EqFreq3 = b.freq3;
    rec.EqGain1 = b.gain1;
    rec.EqGain2 = b.gain2;
    rec.EqGain3 = b.gain3;
    return rec;
}

constexpr std::uint8_t Hz500 = 13; // row of 500 Hz in the frequency table

// Returns the y of the first point at column x. If no point is there it records a failure and
// returns 0. The sum runs in steps of 5 from column 8, so columns 198 and 128 (8 + 38*5 and 8 +
// 24*5) are on it.
int rowAt(const EqPolyline& line, int x) {
    for (const EqPoint& p : line)
        if (p.x == x)
            return p.y;
    ADD_FAILURE() << "no point at column " << x;
    return 0;
}

// The smallest y, which is the highest point on screen. It expects a polyline that is not empty.
int highest(const EqPolyline& line) {
    return std::min_element(line.begin(), line.end(),
                            [](EqPoint a, EqPoint b) { return a.y < b.y; })
        ->y;
}

int lowest(const EqPolyline& line) {
    return std::max_element(line.begin(), line.end(),
                            [](EqPoint a, EqPoint b) { return a.y < b.y; })
        ->y;
}

} // namespace

TEST(EqCurve, ColumnsStandForALogarithmicAxisFrom1HzTo40kHz) {
    const struct {
        double x;
        double hz;
        double tolerance;
    } cases[] = {
        {-95, 1, 1e-9},     {405, 40000, 1e-6}, {8, 8.87, 0.005}, {403, 38340, 0.5},
        {198, 497.5, 0.05}, {47, 20.3, 0.05},   {200, 519, 0.1},  {360, 15412, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(eqColumnFrequency(c.x), c.hz, c.tolerance) << "column " << c.x;
}

// Only exact halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, the same for
// negatives, while 2.51 becomes 3.
TEST(EqCurve, RoundsHalvesToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {
        {2.5, 2},  {3.5, 4},  {-2.5, -2},  {-3.5, -4},    {0.5, 0},      {1.5, 2}, {-0.5, 0},
        {2.49, 2}, {2.51, 3}, {-2.51, -3}, {179.99, 180}, {59.9993, 60}, {0, 0},
    };
    for (auto [value, rounded] : cases)
        EXPECT_EQ(roundHalfEven(value), rounded) << value;
}

// The rows show 4 pixels per gain unit at the band's centre: +15 gives 99 - 60 = 39 and -15 gives
// 99 + 60 = 159. Three bands at +15 give 99 - 180 = -81, above the top of the picture.
TEST(EqCurve, PointsOfTheBandsAndTheirSum) {
    const struct {
        const char* what;
        Bands bands;
        int column;
        int bandRow; // of band 1 at `column`
        int sumRow;
        int bandTop;    // highest point of each band curve
        int bandBottom; // lowest point of each band curve
    } cases[] = {
        {"cleared patch: flat at the 0 dB row", {}, 198, 99, 99, 99, 99},
        {"band 1 at 500 Hz, +15", {.freq1 = Hz500, .gain1 = 15}, 198, 39, 39, 39, 99},
        {"band 1 at 500 Hz, -15", {.freq1 = Hz500, .gain1 = -15}, 198, 159, 159, 99, 159},
        {"all three at 500 Hz, +15: the sum leaves the picture",
         {.freq1 = Hz500, .freq2 = Hz500, .freq3 = Hz500, .gain1 = 15, .gain2 = 15, .gain3 = 15},
         198,
         39,
         -81,
         39,
         99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EqCurves curves = eqCurves(patch(c.bands));
        EXPECT_EQ(rowAt(curves.bands[0], c.column), c.bandRow);
        EXPECT_EQ(rowAt(curves.sum, c.column), c.sumRow);
        for (const EqPolyline& band : curves.bands) {
            // Bands with zero gain are left out, since they have no top or bottom of their own.
            if (highest(band) == 99 && lowest(band) == 99)
                continue; // a band at 0 dB
            EXPECT_EQ(highest(band), c.bandTop);
            EXPECT_EQ(lowest(band), c.bandBottom);
        }
        // From 8 to 403 in steps of 5 gives (403 - 8) / 5 + 1 = 80 points.
        EXPECT_EQ(curves.sum.front().x, 8);
        EXPECT_EQ(curves.sum.back().x, 403);
        for (std::size_t i = 1; i < curves.sum.size(); ++i)
            ASSERT_EQ(curves.sum[i].x - curves.sum[i - 1].x, 5);
    }
}

TEST(EqCurve, TheSumIsRoundedOnceFromTheUnroundedBands) {
    // At column 128, bands 1 and 2 at 500 Hz with gain 1 give 1.32 and
    // 0.44 pixels: rounded one by one they would add up to 1, the sum of
    // 1.76 rounds to 2.
    const EqCurves curves =
        eqCurves(patch({.freq1 = Hz500, .freq2 = Hz500, .freq3 = 7, .gain1 = 1, .gain2 = 1}));
    // 99 - 1.32 = 97.68 rounds to 98, and 99 - 0.44 = 98.56 rounds to 99. Their unrounded sum
    // gives 99 - 1.76 = 97.24, which rounds to 97 and not to 99 - 1 = 98.
    EXPECT_EQ(rowAt(curves.bands[0], 128), 98);
    EXPECT_EQ(rowAt(curves.bands[1], 128), 99);
    EXPECT_EQ(rowAt(curves.sum, 128), 97);
}

// The frequency is shown in whole Hz. The cases at X 151 and 401 check that a value a hair under a
// round number is rounded, not cut. The gain is the sum of the three bands' gain fields, so three
// bands at 15 show 45.
TEST(EqCurve, ReadOutGivesFrequencyAndGainUnderThePointer) {
    const struct {
        const char* what;
        Bands bands;
        int X;
        const char* text;
    } cases[] = {
        {"left edge", {}, 0, "8 Hz; Gain: 0"},
        {"500 Hz grid line", {}, 196, "519 Hz; Gain: 0"},
        {"right edge", {}, 412, "50501 Hz; Gain: 0"},
        {"a whole 200 Hz is not cut to 199", {}, 151, "200 Hz; Gain: 0"},
        {"nor 40 kHz to 39999", {}, 401, "40000 Hz; Gain: 0"},
        {"band 1 at 500 Hz, +15", {.freq1 = Hz500, .gain1 = 15}, 196, "519 Hz; Gain: 15"},
        {"negative gains have a sign", {.freq1 = Hz500, .gain1 = -15}, 196, "519 Hz; Gain: -15"},
        {"gain units, not pixels, summed",
         {.freq1 = Hz500, .freq2 = Hz500, .freq3 = Hz500, .gain1 = 15, .gain2 = 15, .gain3 = 15},
         196,
         "519 Hz; Gain: 45"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eqReadout(patch(c.bands), c.X), c.text) << c.what;
}

// Indices 29, 200 and 255 each give band 1 a flat line, and band 3 has gain 0, so the sum equals
// band 2's polyline. Band 1's gain of 15 is also left out of the read-out, which shows 10.
TEST(EqCurve, FrequencyIndexOutsideTheTableGivesAFlatBand) {
    for (std::uint8_t index : {std::uint8_t{29}, std::uint8_t{200}, std::uint8_t{255}}) {
        SCOPED_TRACE(static_cast<int>(index));
        const PatchRecord rec =
            patch({.freq1 = index, .freq2 = Hz500, .freq3 = 7, .gain1 = 15, .gain2 = 10});
        const EqCurves curves = eqCurves(rec);
        EXPECT_EQ(highest(curves.bands[0]), 99);
        EXPECT_EQ(lowest(curves.bands[0]), 99);
        // The sum is band 2 alone.
        EXPECT_EQ(curves.sum, curves.bands[1]);
        EXPECT_EQ(eqReadout(rec, 196), "519 Hz; Gain: 10");
    }
}

TEST(EqCurve, GainsFarOutsideTheRangeStayDrawable) {
    // A bank file is not checked: any 32-bit gain can arrive. The curve runs
    // off the picture on the side of its sign, and the read-out says the sum.
    const PatchRecord up = patch({.freq1 = Hz500, .gain1 = INT_MAX});
    for (const EqPoint& p : eqCurves(up).sum)
        ASSERT_TRUE(p.y < -1000 && p.y > -100000) << p.x << ": " << p.y;
    const PatchRecord down = patch({.freq1 = Hz500,
                                    .freq2 = Hz500,
                                    .freq3 = Hz500,
                                    .gain1 = INT_MIN,
                                    .gain2 = INT_MIN,
                                    .gain3 = INT_MIN});
    for (const EqPoint& p : eqCurves(down).sum)
        ASSERT_TRUE(p.y > 1000 && p.y < 100000) << p.x << ": " << p.y;
    // Three INT_MIN gains add up to -6442450944, which needs more than 32 bits, so a read-out
    // starting with -6 shows that the sum was taken without wrapping.
    EXPECT_EQ(eqReadout(down, 196).rfind("519 Hz; Gain: -6", 0), 0u) << eqReadout(down, 196);
}
