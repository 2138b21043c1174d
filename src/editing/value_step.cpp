#include "value_step.h"

#include "model/parameter_table.h"

#include <array>
#include <optional>

namespace tonevault {

namespace {

// The silencer's attenuation goes 0..30 in ones, 30..90 in threes, then 100.
// Values the device never shows (91..99, above 100) do not move.
std::int32_t attenuationStep(std::int32_t v, StepDirection d) {
    if (d == StepDirection::Up) {
        if (v < 30)
            return v + 1;
        if (v < 90)
            return v + 3;
        return v == 90 ? 100 : v;
    }
    if (v == 0 || (v > 90 && v != 100))
        return v;
    if (v == 100)
        return 90;
    if (v <= 32)
        return v - 1; // 31 and 32 only come from outside, and go back by one
    return v - 3;
}

// Delay times step in ones below 150 and in tens from there; the size of a
// step depends only on the value before it, so 150 goes down to 140.
std::int32_t delayStep(std::int32_t v, StepDirection d) {
    if (v > 800)
        return v;
    if (d == StepDirection::Up) {
        if (v < 150)
            return v + 1;
        return v <= 790 ? v + 10 : v;
    }
    if (v == 0)
        return v;
    return v < 150 ? v - 1 : v - 10;
}

// What lowering the pedal target does to the pedal maximum, by the target it
// lands on: the volume and the wah position cannot be driven below 0, and
// the four modulation targets not above what the modulation type allows.
struct PedalMaxRule {
    bool floorAtZero = false;
    bool capByModType = false;
};
constexpr std::array<PedalMaxRule, 9> PedalMaxRules{{
    {}, // OFF
    {.floorAtZero = true},
    {.floorAtZero = true}, // CC1 volume, CC2 wah position
    {.capByModType = true},
    {.capByModType = true}, // CC3 .. CC6, the modulation values
    {.capByModType = true},
    {.capByModType = true},
    {},
    {}, // CC7 delay level, CC8 reverb level
}};
// The highest pedal value a modulation target takes, by ModType.
constexpr std::array<std::int32_t, 7> PedalMaxCaps{100, 100, 100, 100, 100, 24, 16};

void limitPedalMaximum(PatchRecord& rec) {
    if (rec.CcTarget >= PedalMaxRules.size())
        return;
    const PedalMaxRule rule = PedalMaxRules[rec.CcTarget];
    if (rule.floorAtZero && rec.CcMax < 0)
        rec.CcMax = 0;
    if (rule.capByModType && rec.ModType < PedalMaxCaps.size() &&
        rec.CcMax > PedalMaxCaps[rec.ModType])
        rec.CcMax = PedalMaxCaps[rec.ModType];
}

std::optional<std::int32_t> steppedValue(const Parameter& p, const PatchRecord& rec,
                                         StepDirection d) {
    const std::int32_t v = fieldValue(rec, p.field);
    switch (p.step) {
    case Step::OnOff:
        if (d == StepDirection::Up)
            return v == 0 ? 1 : v;
        return 0;
    case Step::Attenuation:
        return attenuationStep(v, d);
    case Step::DelayTime:
        return delayStep(v, d);
    case Step::Plain:
    case Step::PedalTarget:
        break;
    }
    const std::optional<Range> range = rangeFor(p, rec);
    if (!range)
        return std::nullopt; // the modulation type gives this value no range
    if (d == StepDirection::Up)
        return v < range->max ? v + 1 : v;
    return v > range->min ? v - 1 : v;
}

} // namespace

void stepValue(PatchRecord& rec, int column, int row, StepDirection direction) {
    const Parameter* p = parameterAt(column, row);
    if (!p)
        return;
    if (const auto v = steppedValue(*p, rec, direction))
        setFieldValue(rec, p->field, *v);
    // Also when the target stayed at the bottom: the device limits the pedal
    // maximum after every Down step on the target, and only then.
    if (p->step == Step::PedalTarget && direction == StepDirection::Down)
        limitPedalMaximum(rec);
}

void setToExtreme(PatchRecord& rec, int column, int row, Extreme extreme) {
    const Parameter* p = parameterAt(column, row);
    if (!p)
        return;
    const std::optional<Range> range = rangeFor(*p, rec);
    if (!range)
        return;
    setFieldValue(rec, p->field, extreme == Extreme::Maximum ? range->max : range->min);
}

} // namespace tonevault
