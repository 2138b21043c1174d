#include "eq_curve.h"

#include "model/display_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tonevault {

namespace {

constexpr double AxisTopHz = 40000.0;
constexpr double AxisPixels = 500.0;

// 40000 ^ (column / 500). Taken as a power of 40000 rather than of ten so
// that the columns standing for whole numbers (200 Hz, 40 kHz) come out
// exact instead of a hair below, which the read-out would cut to 199 Hz.
double axisFrequency(double column) {
    return std::pow(AxisTopHz, column / AxisPixels);
}

EqBand band(std::uint8_t frequencyIndex, std::int32_t gain, double shape) {
    if (frequencyIndex >= EqFreqHz.size())
        return {1.0, 0.0, shape};
    return {static_cast<double>(EqFreqHz[frequencyIndex]), static_cast<double>(gain), shape};
}

// Far enough off the 213-pixel picture to leave it at any angle a drawn line
// can take, small enough for any painter's integer coordinates.
constexpr double RowLimit = 10000.0;

} // namespace

std::array<EqBand, 3> eqBands(const PatchRecord& rec) {
    return {band(rec.EqFreq1, rec.EqGain1, 0.5), band(rec.EqFreq2, rec.EqGain2, 1.0),
            band(rec.EqFreq3, rec.EqGain3, 2.0)};
}

double eqColumnFrequency(double x) {
    return axisFrequency(x + 95.0);
}

double eqBandGain(const EqBand& band, double hz) {
    if (band.gain == 0.0)
        return 0.0;
    const double distance = std::log(hz) - std::log(band.centreHz);
    return band.gain * std::exp(-band.shape * distance * distance);
}

double roundHalfEven(double v) {
    const double below = std::floor(v);
    const double fraction = v - below;
    if (fraction < 0.5)
        return below;
    if (fraction > 0.5)
        return below + 1.0;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

int eqRow(double pixels) {
    const double rounded = roundHalfEven(pixels);
    // NaN cannot arise from finite gains, but would otherwise reach the cast.
    const double held = std::isnan(rounded) ? 0.0 : std::clamp(rounded, -RowLimit, RowLimit);
    return EqZeroGainRow - static_cast<int>(held);
}

EqCurves eqCurves(const PatchRecord& rec) {
    const std::array<EqBand, 3> bands = eqBands(rec);
    EqCurves curves{};
    for (int i = 0; i < EqPointCount; ++i) {
        const int x = EqFirstColumn + EqColumnStep * i;
        const double hz = eqColumnFrequency(x);
        double sum = 0.0;
        for (std::size_t n = 0; n < bands.size(); ++n) {
            const double value = EqPixelsPerGain * eqBandGain(bands[n], hz);
            curves.bands[n][i] = {x, eqRow(value)};
            sum += value;
        }
        curves.sum[i] = {x, eqRow(sum)};
    }
    return curves;
}

long long eqReadoutFrequency(int X) {
    return static_cast<long long>(std::trunc(axisFrequency(X + 99.0)));
}

double eqReadoutGain(const PatchRecord& rec, long long hz) {
    double sum = 0.0;
    for (const EqBand& b : eqBands(rec))
        sum += eqBandGain(b, static_cast<double>(hz));
    return roundHalfEven(sum);
}

std::string eqReadout(const PatchRecord& rec, int X) {
    const long long hz = eqReadoutFrequency(X);
    // Whole gains from -15 to 15 give at most +-45; an unchecked bank file can
    // give more, still a whole number that a long long holds.
    const long long gain = static_cast<long long>(eqReadoutGain(rec, hz));
    return std::to_string(hz) + " Hz; Gain: " + std::to_string(gain);
}

} // namespace tonevault
