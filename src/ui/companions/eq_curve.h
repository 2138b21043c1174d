#pragma once

#include "model/patch_record.h"

#include <array>
#include <string>

namespace tonevault {

// The EQ window's picture as numbers, apart from any painting: where each
// band's bell and their sum run, and what the read-out under the pointer says.
//
// A pixel column x stands for the frequency 40000 ^ ((x + 95) / 500) Hz: a
// logarithmic axis of 500 pixels from 1 Hz (x = -95) to 40 kHz (x = 405).
// Heights are 4 pixels per gain unit around the 0 dB row y = 99.

inline constexpr int EqPointCount = 80;
inline constexpr int EqFirstColumn = 8;
inline constexpr int EqColumnStep = 5;
inline constexpr int EqZeroGainRow = 99;
inline constexpr double EqPixelsPerGain = 4.0;

// The grid drawn over the curves: 0 and +-15 gain, and the columns of about
// 20 Hz, 500 Hz and 16 kHz.
inline constexpr std::array<int, 3> EqGridRows = {39, 99, 159};
inline constexpr int EqGridLeft = 4;
inline constexpr int EqGridRight = 404;
inline constexpr std::array<int, 3> EqGridColumns = {47, 200, 360};
inline constexpr int EqGridTop = 16;
inline constexpr int EqGridBottom = 206;

struct EqLabel {
    const char* text;
    int left;
    int top; // two rows above the picture's edge: they are cut off
};
inline constexpr std::array<EqLabel, 3> EqLabels = {{
    {"20Hz", 32, -2},
    {"500Hz", 184, -2},
    {"16kHz", 344, -2},
}};

// One band of the equaliser as the curve uses it.
struct EqBand {
    double centreHz;
    double gain;  // device units, -15..15 for a valid patch
    double shape; // the band's Q: 0.5, 1.0, 2.0
};

// The three bands of a patch. A frequency index outside the table (a bank
// file is not checked) gives a flat band: it contributes nothing anywhere.
std::array<EqBand, 3> eqBands(const PatchRecord& rec);

// The frequency, in hertz, that pixel column x stands for.
double eqColumnFrequency(double x);

// The height of band's bell at frequency hz, in gain units.
double eqBandGain(const EqBand& band, double hz);

// The integer nearest to v, halves going to the even neighbour.
double roundHalfEven(double v);

// The pixel row of a curve value in pixels above the 0 dB row. Values far
// outside the picture (an unchecked gain from a bank file) are held at a few
// thousand pixels beyond it, so the drawing never meets integer overflow.
int eqRow(double pixels);

struct EqPoint {
    int x;
    int y;
    bool operator==(const EqPoint&) const = default;
};
using EqPolyline = std::array<EqPoint, EqPointCount>;

struct EqCurves {
    std::array<EqPolyline, 3> bands;
    // The three unrounded band values added, then rounded once.
    EqPolyline sum;
};

EqCurves eqCurves(const PatchRecord& rec);

// The read-out at pointer column X: the frequency is that of curve column
// X + 4, cut to whole hertz, and the gain is the bands' sum there in gain
// units.
long long eqReadoutFrequency(int X);
double eqReadoutGain(const PatchRecord& rec, long long hz);
// "N Hz; Gain: G"
std::string eqReadout(const PatchRecord& rec, int X);

} // namespace tonevault
