/*
 * Tests stepValue and setToExtreme. stepValue moves the value at a grid column and row one step up
 * or down. setToExtreme sets it to the top or bottom of its range for Insert and Delete. Each
 * check starts from a cleared record, sets a field, and acts on that field's cell as given by
 * parameterOf. It then checks the new value, whether any byte changed, and that nothing outside
 * the field was touched. The tables pin the rules: steps stop at the range ends, and out-of-range
 * values from a bank file move one step back. Some fields step unevenly, the modulation ranges
 * follow ModType, and a Down step on the pedal target can clamp CcMax.
 */
#include "editing/value_step.h"
#include "model/bank.h"
#include "model/parameter_table.h"
#include "support/record_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace tonevault;

namespace {

using tonevault::test::cleared;

constexpr auto Up = StepDirection::Up;
constexpr auto Down = StepDirection::Down;

// The byte offsets a change may touch: the field's own bytes.
bool onlyFieldChanged(const PatchRecord& before, const PatchRecord& after, Field f) {
    // The allowed span is the field's offset plus 1, 2 or 4 bytes by width. For example, a U16
    // field at offset 10 may change bytes 10 and 11 only.
    const FieldInfo& info = fieldInfo(f);
    const std::size_t width = info.width == FieldWidth::U8    ? 1
                              : info.width == FieldWidth::U16 ? 2
                                                              : 4;
    // Reads both records as raw bytes, so a change to a fill byte outside the span fails too.
    const auto* a = reinterpret_cast<const unsigned char*>(&before);
    const auto* b = reinterpret_cast<const unsigned char*>(&after);
    for (std::size_t i = 0; i < sizeof(PatchRecord); ++i)
        if (a[i] != b[i] && (i < info.offset || i >= info.offset + width))
            return false;
    return true;
}

// A value step, and Insert or Delete, on `rec`: whether they changed any
// byte of it.
bool stepChanges(PatchRecord& rec, int column, int row, StepDirection direction) {
    // The copy taken before the call is the reference. memcmp over the whole record reports any
    // change, including one to another field.
    const PatchRecord before = rec;
    stepValue(rec, column, row, direction);
    return std::memcmp(&before, &rec, sizeof rec) != 0;
}

bool extremeChanges(PatchRecord& rec, int column, int row, Extreme extreme) {
    const PatchRecord before = rec;
    setToExtreme(rec, column, row, extreme);
    return std::memcmp(&before, &rec, sizeof rec) != 0;
}

// modType defaults to 0 so most cases can leave it out. It matters for the modulation value
// ranges.
struct StepCase {
    Field field;
    std::int32_t before;
    StepDirection direction;
    std::int32_t after;
    int modType = 0;
};

void runSteps(std::initializer_list<StepCase> cases) {
    for (const StepCase& c : cases) {
        PatchRecord rec = cleared();
        // ModType is set before the field, so a case that tests Field::ModType itself ends up with
        // its own starting value.
        rec.ModType = static_cast<std::uint8_t>(c.modType);
        setFieldValue(rec, c.field, c.before);
        const PatchRecord before = rec;
        const Parameter& p = parameterOf(c.field);
        // Steps at the field's own grid cell, so each case also relies on that cell leading back
        // to the same field.
        const bool changed = stepChanges(rec, p.column, p.row, c.direction);
        const std::string what = std::string(fieldInfo(c.field).name) + " " +
                                 std::to_string(c.before) + (c.direction == Up ? " Up" : " Down") +
                                 " (ModType " + std::to_string(c.modType) + ")";
        EXPECT_EQ(fieldValue(rec, c.field), c.after) << what;
        // A step that leaves the value equal must leave every byte equal. For example,
        // CompThreshold 14 Up stays 14 and changes nothing.
        EXPECT_EQ(changed, c.before != c.after) << what;
        EXPECT_TRUE(onlyFieldChanged(before, rec, c.field)) << what;
    }
}

} // namespace

TEST(ValueStep, PlainStepsStopAtTheEndsOfTheRange) {
    runSteps({
        {Field::CompThreshold, 13, Up, 14},   {Field::CompThreshold, 14, Up, 14},
        {Field::CompThreshold, 0, Down, 0},   {Field::EqFreq3, 7, Down, 7},
        {Field::EqFreq3, 8, Down, 7},         {Field::SpkType, 1, Down, 1},
        {Field::WahType, 1, Down, 1},         {Field::DlyType, 1, Down, 1},
        {Field::RevDecay, 1, Down, 1},        {Field::RevDecay, 10, Up, 10},
        {Field::DistOnLevel, -64, Down, -65}, {Field::DistOnLevel, -65, Down, -65},
        {Field::DistOffLevel, 12, Up, 12},    {Field::CcMax, -99, Down, -99},
        {Field::CcMin, 126, Up, 127},         {Field::EqGain2, -15, Down, -15},
        {Field::SilAttack, 199, Up, 200},     {Field::WahPosition, 127, Up, 127},
        {Field::ModType, 5, Up, 6},           {Field::ModType, 6, Up, 6},
        {Field::RevType, 9, Up, 9},
    });
}

TEST(ValueStep, OnOffValues) {
    // On/off fields use 0 and 1. A stored 2 or 255 goes to 0 on Down, while 2 stays put on Up.
    runSteps({
        {Field::CompOn, 0, Up, 1},
        {Field::CompOn, 1, Up, 1},
        {Field::CompOn, 1, Down, 0},
        {Field::CompOn, 0, Down, 0},
        {Field::CompOn, 2, Up, 2}, // from a bank file: Up leaves it, Down switches off
        {Field::CompOn, 2, Down, 0},
        {Field::DistType, 0, Up, 1},
        {Field::SilThreshold, 1, Down, 0},
        {Field::RevOn, 255, Down, 0},
    });
}

// Out-of-range values from a bank file go back one step towards the range,
// never away from it.
TEST(ValueStep, OutOfRangeValuesMoveBackTowardsTheRange) {
    // SpkType's range starts at 1. A stored 0 goes Up to 1 and does not move Down. A stored 20
    // goes Down to 19 and does not move Up.
    runSteps({
        {Field::EqFreq3, 0, Up, 1},
        {Field::EqFreq3, 0, Down, 0},
        {Field::SpkType, 0, Up, 1},
        {Field::SpkType, 0, Down, 0},
        {Field::SpkType, 20, Down, 19},
        {Field::SpkType, 20, Up, 20},
        {Field::CompThreshold, 200, Down, 199},
        {Field::CcMax, 500, Up, 500},
        {Field::CcMax, 500, Down, 499},
        {Field::CcMin, -1000, Up, -999},
        {Field::DistOnLevel, -70, Down, -70},
        {Field::ModType, 9, Down, 8},
        {Field::ModType, 9, Up, 9},
    });
}

TEST(ValueStep, AttenuationStepsInOnesThenThreesThenToOneHundred) {
    // From the table, 31 Up gives 34 and 32 Down gives 31. The values 95, 101 and 255 do not move
    // in the directions tried.
    runSteps({
        {Field::SilAttenuation, 0, Up, 1},      {Field::SilAttenuation, 0, Down, 0},
        {Field::SilAttenuation, 1, Down, 0},    {Field::SilAttenuation, 29, Up, 30},
        {Field::SilAttenuation, 30, Up, 33},    {Field::SilAttenuation, 30, Down, 29},
        {Field::SilAttenuation, 31, Up, 34},    {Field::SilAttenuation, 32, Down, 31},
        {Field::SilAttenuation, 33, Down, 30},  {Field::SilAttenuation, 87, Up, 90},
        {Field::SilAttenuation, 89, Up, 92},    {Field::SilAttenuation, 90, Up, 100},
        {Field::SilAttenuation, 90, Down, 87},  {Field::SilAttenuation, 95, Up, 95},
        {Field::SilAttenuation, 95, Down, 95},  {Field::SilAttenuation, 100, Up, 100},
        {Field::SilAttenuation, 100, Down, 90}, {Field::SilAttenuation, 101, Down, 101},
        {Field::SilAttenuation, 255, Up, 255},
    });

    // Both ways visit 0, 1, ..., 30, 33, ..., 90, 100.
    std::vector<int> expected;
    for (int v = 0; v <= 30; ++v)
        expected.push_back(v);
    for (int v = 33; v <= 90; v += 3)
        expected.push_back(v);
    expected.push_back(100);
    const Parameter& p = parameterOf(Field::SilAttenuation);
    PatchRecord rec = cleared();
    // Starts from the cleared value and steps Up until a step changes nothing, recording each
    // value. stepChanges doubles as the loop's stop test.
    std::vector<int> up{rec.SilAttenuation};
    while (stepChanges(rec, p.column, p.row, Up))
        up.push_back(rec.SilAttenuation);
    EXPECT_EQ(up, expected);
    std::vector<int> down{rec.SilAttenuation};
    // Then it goes back down from 100. Inserting at the front keeps the list ascending, so it
    // compares with the same expected list.
    while (stepChanges(rec, p.column, p.row, Down))
        down.insert(down.begin(), rec.SilAttenuation);
    EXPECT_EQ(down, expected);
}

TEST(ValueStep, DelayTimesStepInOnesBelow150AndTensFromThere) {
    // DlyTime1 and DlyTime2 share one rule, so the same table runs for each.
    for (Field f : {Field::DlyTime1, Field::DlyTime2}) {
        runSteps({
            {f, 0, Up, 1},
            {f, 0, Down, 0},
            {f, 1, Down, 0},
            {f, 148, Up, 149},
            {f, 149, Up, 150},
            {f, 150, Up, 160},
            {f, 150, Down, 140},
            {f, 160, Down, 150},
            {f, 151, Down, 141},
            {f, 141, Down, 140},
            {f, 790, Up, 800},
            {f, 795, Up, 795},
            {f, 795, Down, 785},
            {f, 800, Up, 800},
            {f, 800, Down, 790},
            {f, 801, Down, 801},
            {f, 65535, Down, 65535}, // -1 as the file's 16 bits
        });
    }
}

TEST(ValueStep, ModulationValuesTakeTheirRangeFromTheType) {
    // The fifth member of each case is the ModType. For example, ModValue1 stops at 24 for type 5
    // and at 1 going down for type 6.
    runSteps({
        {Field::ModValue1, 16, Up, 16, 6},
        {Field::ModValue1, 1, Down, 1, 6},
        {Field::ModValue1, -24, Down, -24, 5},
        {Field::ModValue1, 24, Up, 24, 5},
        {Field::ModValue1, 99, Up, 100, 4},
        {Field::ModValue1, 100, Up, 100, 0},
        {Field::ModValue2, 1, Down, 1, 1},
        {Field::ModValue2, 16, Up, 16, 1},
        {Field::ModValue2, -99, Down, -99, 5},
        {Field::ModValue2, 100, Up, 100, 6},
        {Field::ModValue3, -99, Down, -99, 1},
        {Field::ModValue3, 99, Up, 99, 2},
        {Field::ModValue3, 99, Up, 100, 0},
        // No third value for types 3 and above; no range at all above 6.
        {Field::ModValue3, 50, Up, 50, 3},
        {Field::ModValue3, 50, Down, 50, 6},
        {Field::ModValue1, 50, Up, 50, 7},
        {Field::ModValue2, 50, Down, 50, 200},
        // A value left outside the new type's range comes back one step at a time.
        {Field::ModValue1, 80, Up, 80, 6},
        {Field::ModValue1, 80, Down, 79, 6},
        {Field::ModValue2, 0, Up, 1, 1},
        {Field::ModValue2, 0, Down, 0, 1},
    });
}

// Changing the type leaves the three values alone.
TEST(ValueStep, ChangingTheModulationTypeKeepsItsValues) {
    PatchRecord rec = cleared();
    // These values lie outside some types' ranges; 80 is above type 6's ModValue1 maximum of 16.
    // That shows stepping the type clamps none of them.
    rec.ModValue1 = 80;
    rec.ModValue2 = 90;
    rec.ModValue3 = 70;
    // Six Up steps on ModType's cell (7,2) take it to its maximum, 6.
    for (int i = 0; i < 6; ++i)
        stepChanges(rec, 7, 2, Up);
    EXPECT_EQ(rec.ModType, 6);
    EXPECT_EQ(rec.ModValue1, 80);
    EXPECT_EQ(rec.ModValue2, 90);
    EXPECT_EQ(rec.ModValue3, 70);
}

TEST(ValueStep, LoweringThePedalTargetLimitsThePedalMaximum) {
    // targetAfter and ccMaxAfter are what the record holds after one step on CcTarget's cell
    // (1,4).
    struct Case {
        int target;
        int modType;
        std::int32_t ccMax;
        StepDirection direction;
        int targetAfter;
        std::int32_t ccMaxAfter;
    } cases[] = {
        {3, 0, -20, Down, 2, 0},   // CC2, the wah position: not below 0
        {2, 0, -20, Down, 1, 0},   // CC1, the volume
        {4, 5, 100, Down, 3, 24},  // a modulation target, pitch: up to 24
        {5, 6, 100, Down, 4, 16},  // bend: up to 16
        {7, 4, 127, Down, 6, 100}, // the other types: up to 100
        {4, 0, 50, Down, 3, 50},   // within the limit
        {4, 9, 127, Down, 3, 127}, // a type without a limit
        {2, 0, 127, Up, 3, 127},   // only the Down step limits
        {0, 0, -50, Down, 0, -50}, // OFF limits nothing
        {8, 0, 127, Down, 7, 127}, // CC7 and CC8 have no limit
        {9, 0, 127, Down, 8, 127}, // a target out of range comes back to CC8
        {1, 0, -20, Down, 0, -20}, // landing on OFF
        {3, 5, 127, Down, 2, 127}, // CC2 has a floor, no cap
        {3, 6, 127, Up, 4, 127},
    };
    for (const Case& c : cases) {
        PatchRecord rec = cleared();
        rec.CcTarget = static_cast<std::uint8_t>(c.target);
        rec.ModType = static_cast<std::uint8_t>(c.modType);
        rec.CcMax = c.ccMax;
        // CcMin starts at -99, its floor, and must stay there in every case.
        rec.CcMin = -99;
        stepChanges(rec, 1, 4, c.direction);
        const std::string what = "CcTarget " + std::to_string(c.target) +
                                 (c.direction == Up ? " Up" : " Down") + ", ModType " +
                                 std::to_string(c.modType) + ", CcMax " + std::to_string(c.ccMax);
        EXPECT_EQ(rec.CcTarget, c.targetAfter) << what;
        EXPECT_EQ(rec.CcMax, c.ccMaxAfter) << what;
        EXPECT_EQ(rec.CcMin, -99) << what << ": the minimum is never adjusted";
    }

    // Already at OFF, the Down step changes nothing and says so.
    PatchRecord rec = cleared();
    rec.CcTarget = 0;
    rec.CcMax = -50;
    EXPECT_FALSE(stepChanges(rec, 1, 4, Down));
}

TEST(ValueStep, HolesAndCellsOutsideTheGridChangeNothing) {
    // Five holes and three cells outside the grid. None may change a byte, for a step or for
    // Insert.
    for (auto [c, r] : {std::pair{1, 3}, {2, 6}, {3, 5}, {5, 4}, {6, 6}, {0, 0}, {10, 1}, {1, 7}}) {
        PatchRecord rec = cleared();
        const PatchRecord before = rec;
        EXPECT_FALSE(stepChanges(rec, c, r, Up));
        EXPECT_FALSE(extremeChanges(rec, c, r, Extreme::Maximum));
        // Compares against the copy made before both calls, so the two calls together changed
        // nothing.
        EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0) << c << "," << r;
    }
}

TEST(ValueStep, InsertAndDeleteSetTheTopAndBottomOfTheRange) {
    struct Case {
        Field field;
        int modType;
        std::int32_t maximum;
        std::int32_t minimum;
    } cases[] = {
        {Field::CompOn, 0, 1, 0},           {Field::CompThreshold, 0, 14, 0},
        {Field::CcTarget, 0, 8, 0},         {Field::CcMax, 0, 127, -99},
        {Field::CcMin, 0, 127, -99},        {Field::DistType, 0, 1, 0},
        {Field::DistGain, 0, 52, 0},        {Field::DistOnLevel, 0, 12, -65},
        {Field::SilAttenuation, 0, 100, 0}, {Field::SilAttack, 0, 200, 0},
        {Field::Volume, 0, 100, 0},         {Field::EqFreq3, 0, 28, 7},
        {Field::EqGain3, 0, 15, -15},       {Field::SpkType, 0, 10, 1},
        {Field::WahType, 0, 7, 1},          {Field::WahPosition, 0, 127, 0},
        {Field::ModType, 0, 6, 0},          {Field::ModValue1, 4, 100, 0},
        {Field::ModValue1, 5, 24, -24},     {Field::ModValue1, 6, 16, 1},
        {Field::ModValue2, 1, 16, 1},       {Field::ModValue2, 5, 99, -99},
        {Field::ModValue2, 3, 100, 0},      {Field::ModValue3, 0, 100, 0},
        {Field::ModValue3, 1, 99, -99},     {Field::ModValue3, 2, 99, 0},
        {Field::DlyType, 0, 7, 1},          {Field::DlyTime1, 0, 800, 0},
        {Field::DlyFeedback, 0, 99, 0},     {Field::RevType, 0, 9, 0},
        {Field::RevEqFreq, 0, 28, 0},       {Field::RevDecay, 0, 10, 1},
    };
    for (const Case& c : cases) {
        const Parameter& p = parameterOf(c.field);
        for (auto [extreme, expected] :
             {std::pair{Extreme::Maximum, c.maximum}, {Extreme::Minimum, c.minimum}}) {
            PatchRecord rec = cleared();
            rec.ModType = static_cast<std::uint8_t>(c.modType);
            // 3 equals neither end in any case, so every expected value shows that a write
            // happened.
            setFieldValue(rec, c.field, 3);
            const PatchRecord before = rec;
            extremeChanges(rec, p.column, p.row, extreme);
            EXPECT_EQ(fieldValue(rec, c.field), expected) << p.box << " ModType " << c.modType;
            EXPECT_TRUE(onlyFieldChanged(before, rec, c.field)) << p.box;
        }
    }
}

TEST(ValueStep, InsertAndDeleteLeaveValuesWithoutARangeAndThePedalMaximumAlone) {
    PatchRecord rec = cleared();
    rec.ModValue3 = 42;
    rec.ModValue1 = 42;
    for (int type : {3, 6}) {
        rec.ModType = static_cast<std::uint8_t>(type);
        // With types 3 and 6, ModValue3's cell (7,6) has no value, so neither extreme writes.
        EXPECT_FALSE(extremeChanges(rec, 7, 6, Extreme::Maximum));
        EXPECT_FALSE(extremeChanges(rec, 7, 6, Extreme::Minimum));
    }
    rec.ModType = 7;
    // Above type 6, ModValue1 at (7,4) has no range, so Maximum leaves it.
    EXPECT_FALSE(extremeChanges(rec, 7, 4, Extreme::Maximum));
    EXPECT_EQ(rec.ModValue3, 42);
    EXPECT_EQ(rec.ModValue1, 42);

    // Rule of the Down step only: setting the target leaves CcMax.
    rec = cleared();
    rec.CcTarget = 5;
    rec.CcMax = -80;
    // Minimum sets the target straight to 0, and CcMax stays at -80.
    extremeChanges(rec, 1, 4, Extreme::Minimum);
    EXPECT_EQ(rec.CcTarget, 0);
    EXPECT_EQ(rec.CcMax, -80);
    rec.ModType = 5;
    rec.CcMax = 127;
    extremeChanges(rec, 1, 4, Extreme::Maximum);
    EXPECT_EQ(rec.CcTarget, 8);
    EXPECT_EQ(rec.CcMax, 127);
    // Setting the type leaves the modulation values.
    rec.ModValue1 = 80;
    // Maximum on (7,2) sets ModType to 6, whose ModValue1 range ends at 16, yet 80 stays.
    extremeChanges(rec, 7, 2, Extreme::Maximum);
    EXPECT_EQ(rec.ModType, 6);
    EXPECT_EQ(rec.ModValue1, 80);
}
