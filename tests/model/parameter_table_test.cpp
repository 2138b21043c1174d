/*
 * Checks the one table of 44 parameters that places each patch value in a grid cell, against
 * itself and against the record. It requires unique cells, boxes and fields, look-ups that return
 * the table's own entries, ranges that hold the cleared value, and text that fits its cell for
 * every reachable value. The remaining tests pin down the reading order, the grid's holes, the
 * modulation-type rule for the third value, and the panel and file text forms.
 */
#include "model/bank.h"
#include "model/parameter_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace tonevault;

// Walks the one description of the 44 values and checks it against itself.
TEST(ParameterTable, IsConsistent) {
    // The sets catch duplicates: insert reports false in .second when the key is already present.
    std::set<std::pair<int, int>> cells;
    std::set<std::string> boxes;
    std::set<Field> fields;
    for (const Parameter& p : Parameters) {
        SCOPED_TRACE(p.box);
        EXPECT_GE(p.column, 1);
        EXPECT_LE(p.column, ColumnCount);
        EXPECT_GE(p.row, 1);
        EXPECT_LE(p.row, RowCount);
        EXPECT_TRUE(cells.insert({p.column, p.row}).second) << "cell used twice";
        EXPECT_TRUE(boxes.insert(p.box).second) << "box used twice";
        EXPECT_TRUE(fields.insert(p.field).second) << "field used twice";
        // Comparing addresses requires both look-ups to return the entry in Parameters itself, not
        // an equal copy.
        EXPECT_EQ(parameterAt(p.column, p.row), &p);
        EXPECT_EQ(&parameterOf(p.field), &p);
        EXPECT_LE(p.min, p.max);
        EXPECT_TRUE((Range{p.min, p.max}).contains(p.cleared));
        EXPECT_EQ(p.form == Form::TableRow, p.table != Table::None);
        EXPECT_EQ(p.form == Form::Words, p.words != nullptr);
        if (p.form == Form::TableRow) {
            // Every stepped value has a row, and the reader's look-ups find them.
            EXPECT_LT(p.max, static_cast<int>(tableRows(p.table).size()));
            EXPECT_GE(p.min, 0);
        }
        if (p.modRanges) {
            for (const auto& r : *p.modRanges) {
                if (r) {
                    EXPECT_TRUE(r->min >= p.min && r->max <= p.max) << "min/max must span";
                }
            }
        }

        // Every value the editor can reach fits its cell in a patch text file.
        for (int type = 0; type < 7; ++type) {
            PatchRecord rec{};
            ClearPatch(rec);
            rec.ModType = static_cast<std::uint8_t>(type);
            const auto range = rangeFor(p, rec);
            if (!range)
                continue;
            for (int v = range->min; v <= range->max; ++v) {
                setFieldValue(rec, p.field, v);
                EXPECT_LE(fileText(p, rec).size(), p.width) << v;
                EXPECT_LE(panelText(p, rec).size(), 4u) << v;
            }
        }
    }
    // With the duplicate checks above, 44 cells and FieldCount distinct fields mean the table
    // covers every field exactly once.
    EXPECT_EQ(cells.size(), 44u);
    EXPECT_EQ(fields.size(), static_cast<std::size_t>(FieldCount));
}

// The file's table is read in this order: every parameter once, row by row,
// each row left to right.
TEST(ParameterTable, ParametersByRowInReadingOrder) {
    // The expected order is rebuilt by walking rows on the outside and columns inside, skipping
    // holes, so order[i] must follow that same walk.
    const auto order = parametersByRow();
    ASSERT_EQ(order.size(), Parameters.size());
    std::size_t i = 0;
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            if (const Parameter* p = parameterAt(c, r)) {
                EXPECT_EQ(order[i++], p) << c << "," << r;
            }
        }
    }
}

TEST(ParameterTable, HolesOfTheGrid) {
    const std::pair<int, int> holes[] = {{1, 3}, {2, 6}, {3, 5}, {5, 3}, {5, 4},
                                         {5, 5}, {5, 6}, {6, 4}, {6, 5}, {6, 6}};
    for (auto [c, r] : holes)
        EXPECT_EQ(parameterAt(c, r), nullptr) << c << "," << r;
    // Coordinates off the grid (column 0, column 10, row 7) also give nullptr rather than an
    // entry.
    EXPECT_EQ(parameterAt(0, 1), nullptr);
    EXPECT_EQ(parameterAt(10, 1), nullptr);
    EXPECT_EQ(parameterAt(1, 7), nullptr);
}

TEST(ParameterTable, ThirdModulationValueExistsOnlyForTheFirstThreeTypes) {
    const Parameter& p = parameterOf(Field::ModValue3);
    PatchRecord rec{};
    ClearPatch(rec);
    rec.ModValue3 = 42;
    for (int type : {0, 1, 2}) {
        rec.ModType = static_cast<std::uint8_t>(type);
        EXPECT_TRUE(exists(p, rec));
        EXPECT_EQ(fileText(p, rec), "42");
    }
    // 200 lies past every modulation type and must be treated like any type after the first three.
    for (int type : {3, 6, 200}) {
        rec.ModType = static_cast<std::uint8_t>(type);
        EXPECT_FALSE(exists(p, rec));
        EXPECT_FALSE(rangeFor(p, rec));
        EXPECT_EQ(fileText(p, rec), "") << "the file's cell stays blank";
        EXPECT_EQ(panelText(p, rec), "42") << "the panel still shows it";
    }
    // Type 5 gives ModValue1 a floor of -24 and ModValue2 a ceiling of 99. Type 7 is past the last
    // type, so there is no range.
    rec.ModType = 5;
    EXPECT_EQ(rangeFor(parameterOf(Field::ModValue1), rec)->min, -24);
    EXPECT_EQ(rangeFor(parameterOf(Field::ModValue2), rec)->max, 99);
    rec.ModType = 7;
    EXPECT_FALSE(rangeFor(parameterOf(Field::ModValue1), rec));
}

TEST(ParameterTable, TextForms) {
    struct Case {
        Field field;
        std::int32_t value;
        const char* panel;
        const char* file;
    } cases[] = {
        {Field::CompOn, 0, "OFF", "OFF"},
        {Field::CompOn, 2, "On", "On"}, // any non-zero byte from a bank file
        {Field::DistType, 0, "Odr", "Odr"},
        {Field::DistType, 1, "GrU", "Gru"},
        {Field::DistType, 2, "GrU", "Gru"},
        {Field::SilThreshold, 2, "HI", "HI"},
        {Field::DistOnLevel, -65, "-oo", "-oo"},
        {Field::DistOnLevel, -64, "-64", "-64"},
        {Field::DistOffLevel, 12, "12", "12"},
        {Field::SilAttack, 0, "0.00", "0.00"},
        {Field::SilAttack, 7, "0.07", "0.07"},
        {Field::SilAttack, 70, "0.70", "0.70"},
        {Field::SilAttack, 123, "1.23", "1.23"},
        {Field::SilAttack, 255, "2.55", "2.55"},
        {Field::CompThreshold, 11, "66", "66"},
        {Field::CompThreshold, 15, "15", "15"}, // outside its table: the number
        {Field::RevType, 2, "bAt", "bAt"},
        {Field::ModType, 3, "trE", "trE"},
        {Field::ModType, 9, "9", "9"},
        {Field::DistGain, 200, "200", "200"},
        {Field::CcMin, -99, "-99", "-99"},
        {Field::DlyTime1, 65535, "65535", "65535"},
    };
    // Each case starts from a cleared record so only the one field differs. In these cases panel
    // and file text differ only for DistType, where 1 and 2 both read "GrU" on the panel and "Gru"
    // in the file.
    for (const Case& c : cases) {
        PatchRecord rec{};
        ClearPatch(rec);
        setFieldValue(rec, c.field, c.value);
        const Parameter& p = parameterOf(c.field);
        EXPECT_EQ(panelText(p, rec), c.panel) << p.box << " " << c.value;
        EXPECT_EQ(fileText(p, rec), c.file) << p.box << " " << c.value;
    }
}
