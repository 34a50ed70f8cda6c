// The tilt table: bracketing inside and outside a node list (and its degenerate steps), the bilinear
// lookup with its clamping and fall-backs, the text form and its errors, and loading into the registry.

#include "presentation/BottleAreaCalculationData.h"

#include "engine/core/AssetRegistry.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using decant::AreaTable;
using decant::BottleAreaCalculationData;
using decant::ResultData;
using engine::LogLevel;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Inside the list, value is turned into a fractional index, (value - start) / delta, and bracketed
// by two nodes with t as the share of the upper one. Outside it, or exactly on a node, low and
// high are the same node and t is 0.
TEST(BottleAreaCalculationDataTest, GetNodeDataBracketsOrTakesTheNearestNode) {
    struct Case {
        const char* what;
        float value, start, delta;
        int count;
        int low, high;
        float t;
    };
    // For 22.5 with start 10 and step 10 the index is 1.25, so low is 1, high is 2 and t is 0.25.
    // With falling positions, -100 gives (-100 - 10) / -10 = 11, which is clamped to the last
    // node, 2.
    const std::vector<Case> cases = {
        {"between two nodes", 15, 10, 10, 3, 0, 1, 0.5f},
        {"a quarter of the way", 22.5f, 10, 10, 3, 1, 2, 0.25f},
        {"exactly on a node", 20, 10, 10, 3, 1, 1, 0},
        {"exactly on the last node", 30, 10, 10, 3, 2, 2, 0},
        {"x = 2.5 past two nodes rounds to 2, clamped to 1", 2.5f, 0, 1, 2, 1, 1, 0},
        {"x = -0.4 takes the first node", -0.4f, 0, 1, 2, 0, 0, 0},
        {"x = -0.6 rounds to -1, clamped to 0", -0.6f, 0, 1, 2, 0, 0, 0},
        {"just past the last node", 2.2f, 0, 1, 3, 2, 2, 0},
        {"far below", -1e30f, 0, 1, 3, 0, 0, 0},
        {"far above", 1e30f, 0, 1, 3, 2, 2, 0},
        {"single node, on it", 5, 5, 1, 1, 0, 0, 0},
        {"single node, beside it", 5.3f, 5, 1, 1, 0, 0, 0},
        {"falling positions", 5, 10, -10, 3, 0, 1, 0.5f},
        {"falling positions, past the end", -100, 10, -10, 3, 2, 2, 0},
        {"zero step takes the first node", 7, 0, 0, 3, 0, 0, 0},
        {"NaN takes the first node", kNaN, 0, 1, 3, 0, 0, 0},
        {"+inf takes the last node", kInf, 0, 1, 3, 2, 2, 0},
        {"-inf takes the first node", -kInf, 0, 1, 3, 0, 0, 0},
        {"+inf over falling positions is the first node", kInf, 0, -1, 3, 0, 0, 0},
        {"infinite start takes the matching end", 0, -kInf, 1, 3, 2, 2, 0},
        {"NaN step takes the first node", 1, 0, kNaN, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each node stores its own index, so reading through low and high tells which node was
        // picked. The list is a named local, so it is still alive when they are dereferenced
        // below.
        std::vector<int> nodes(static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i)
            nodes[static_cast<std::size_t>(i)] = i;
        const auto result = BottleAreaCalculationData::GetNodeData(c.value, nodes, c.start, c.delta);
        // These three are ASSERTs because the lines after them dereference both pointers; a
        // failure here ends the whole test, not just the current case.
        ASSERT_TRUE(result.found);
        ASSERT_NE(result.low, nullptr);
        ASSERT_NE(result.high, nullptr);
        EXPECT_EQ(*result.low, c.low);
        EXPECT_EQ(*result.high, c.high);
        EXPECT_FLOAT_EQ(result.t, c.t);
    }
}

TEST(BottleAreaCalculationDataTest, GetNodeDataFindsNothingInAnEmptyList) {
    // Even the values that would otherwise pick an end of the list, NaN and infinity, have no node
    // to fall back on here.
    for (const float value : {0.0f, kNaN, kInf}) {
        const auto result = BottleAreaCalculationData::GetNodeData(value, std::vector<int>{}, 0, 1);
        EXPECT_FALSE(result.found);
        EXPECT_EQ(result.low, nullptr);
        EXPECT_EQ(result.high, nullptr);
    }
}

// Rows at -90, -80, ..., 90 degrees; entries at fills 0, 0.05, ..., 0.95. The value carries the row,
// the entry and a product of both so that a wrong row, entry or blend order shows.
float Cell(int row, int entry) {
    // For example Cell(10, 4) is 0.2 + 0.01 + 0.004 = 0.214 while Cell(4, 10) is 0.5 + 0.004 +
    // 0.004 = 0.508, so swapped indices cannot pass.
    return entry * 0.05f + row * 0.001f + row * entry * 0.0001f;
}

// Row i stands at -90 + 10 * i degrees, so row 9 is upright at 0 and row 18 is the last at 90.
// Entry j stands at fill 0.05 * j, so fill 0.5 is entry 10 and entry 19 ends at 0.95.
AreaTable GridTable() {
    AreaTable table{-90, 10, {}};
    for (int i = 0; i < 19; ++i) {
        ResultData row{0, 0.05f, {}};
        for (int j = 0; j < 20; ++j)
            row.data.push_back({Cell(i, j)});
        table.data.push_back(row);
    }
    return table;
}

TEST(BottleAreaCalculationDataTest, GetHeightPercentIsBilinearAndClampsOutsideTheTable) {
    BottleAreaCalculationData area;
    area.data = GridTable();
    struct Case {
        const char* what;
        float fill, angle, expected;
    };
    // Fill 0.175 is entry 3.5, and 10 degrees is exactly row 10, so only the two entries of that
    // one row are blended.
    const float mid = 0.5f * (Cell(10, 3) + Cell(10, 4));
    // Expected values are built from Cell with the row and entry worked out by hand: -85 is row
    // 0.5, hence rows 0 and 1 in equal parts, and 5 degrees is row 9.5. A fill of 1 would be entry
    // 20 and is held at 19.
    const std::vector<Case> cases = {
        {"-85 blends -90 and -80 half and half", 0.5f, -85, 0.5f * (Cell(0, 10) + Cell(1, 10))},
        {"120 uses the row at 90 alone", 0.5f, 120, Cell(18, 10)},
        {"exactly -80 uses that row alone", 0.5f, -80, Cell(1, 10)},
        {"below the first row", 0.5f, -400, Cell(0, 10)},
        {"a fill between entries", 0.175f, 10, mid},
        {"between rows and entries", 0.175f, 5,
         0.5f * (0.5f * (Cell(9, 3) + Cell(9, 4)) + 0.5f * (Cell(10, 3) + Cell(10, 4)))},
        {"a fill of 1 past entries ending at 0.95", 1.0f, 0, Cell(9, 19)},
        {"a negative fill takes the first entry", -0.3f, 0, Cell(9, 0)},
        {"a NaN angle takes the first row", 0.5f, kNaN, Cell(0, 10)},
        {"an infinite angle takes the last row", 0.5f, kInf, Cell(18, 10)},
    };
    // Created before the lookups so that it catches what they log; clamping and non-finite angles
    // must stay silent.
    engine::CapturingLogSink log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tolerance absorbs float rounding in steps such as 0.175 / 0.05. It stays far below
        // the smallest gap between neighbouring cells, 0.001 between rows, so a wrong cell still
        // fails.
        EXPECT_NEAR(area.GetHeightPercent(c.fill, c.angle), c.expected, 1e-6f);
    }
    EXPECT_TRUE(log.Lines().empty());
}

// With no rows there is nothing to bracket, so the fill comes back unchanged whatever the angle,
// and a warning names both inputs.
TEST(BottleAreaCalculationDataTest, EmptyTableLogsAndAnswersTheUprightFraction) {
    BottleAreaCalculationData area;
    area.SetName("bottle");
    engine::CapturingLogSink log;
    EXPECT_FLOAT_EQ(area.GetHeightPercent(0.25f, 30.5f), 0.25f);
    // Both inputs are exact in binary, so they print as short as written here. The streamed text
    // is evaluated only on failure, and front() is guarded because the log may then be empty.
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Cannot Find Any Data For: PercentInData:0.25; RotateAngle:30.5"))
        << (log.Messages().empty() ? "" : log.Messages().front());
}

TEST(BottleAreaCalculationDataTest, EmptyRowsAnswerTheUprightFractionQuietly) {
    BottleAreaCalculationData area;
    // Both entries of the second row are 0.9, so that row answers 0.9 for every fill and only the
    // blend between the rows is under test. Unlike an empty table, an empty row logs nothing.
    area.data = AreaTable{0, 10, {ResultData{0, 0.1f, {}}, ResultData{0, 0.1f, {{0.9f}, {0.9f}}}}};
    engine::CapturingLogSink log;
    EXPECT_FLOAT_EQ(area.GetPercentInTexture(0.3f, area.data.data[0]), 0.3f);
    // Halfway between the empty row (0.3 itself) and the full one (0.9).
    EXPECT_FLOAT_EQ(area.GetHeightPercent(0.3f, 5), 0.6f);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(BottleAreaCalculationDataTest, ZeroStepsTakeTheFirstRowAndEntry) {
    BottleAreaCalculationData area;
    // A zero step gives no usable index, so 50 degrees takes the first row and fill 0.9 takes its
    // first entry. The four entries all differ, so any other choice would show.
    area.data =
        AreaTable{-10, 0, {ResultData{0, 0, {{0.2f}, {0.4f}}}, ResultData{0, 0.5f, {{0.7f}, {0.8f}}}}};
    EXPECT_FLOAT_EQ(area.GetHeightPercent(0.9f, 50), 0.2f);
}

TEST(BottleAreaCalculationDataTest, ParseTableReadsRowsCommentsAndMetadata) {
    // The two numbers after angles are start and step, not a range: the rows stand at -2, 0 and 2.
    // A row line holds its own start and step, then its entries, so "row 0 1" is a valid row
    // without entries. The text also mixes in a CRLF ending, a trailing comment, a blank line, a
    // tab, metadata after the rows and a last line without a newline.
    const std::string text = "# baked from the test outline\r\n"
                             "source bottle/bottle.json\n"
                             "deltaAngle 2\n"
                             "angles -2 2   # three rows\n"
                             "\n"
                             "row 0 0.5 0 0.5 1\n"
                             "row 0.1 0.25 0.05\t0.3\n"
                             "row 0 1\n"
                             "reverseUpDown 1\n"
                             "deltaPercent 0.5";
    const auto table = BottleAreaCalculationData::ParseTable(text);
    ASSERT_TRUE(table.Ok()) << table.Error().message;
    EXPECT_FLOAT_EQ(table->startRotateAngle, -2);
    EXPECT_FLOAT_EQ(table->deltaRotateAngle, 2);
    // The sizes are ASSERTs because the checks after them index into these lists.
    ASSERT_EQ(table->data.size(), 3u);
    EXPECT_FLOAT_EQ(table->data[1].startPercentInData, 0.1f);
    EXPECT_FLOAT_EQ(table->data[1].deltaPercentInData, 0.25f);
    ASSERT_EQ(table->data[0].data.size(), 3u);
    EXPECT_FLOAT_EQ(table->data[0].data[1].percentInTexture, 0.5f);
    ASSERT_EQ(table->data[1].data.size(), 2u);
    EXPECT_FLOAT_EQ(table->data[1].data[1].percentInTexture, 0.3f);
    EXPECT_TRUE(table->data[2].data.empty());
}

TEST(BottleAreaCalculationDataTest, ParseTableNamesTheBadLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"angles 0 1\nrow 0 0.5 0 1\nrows 0 1", "line 3: unknown keyword 'rows'"},
        {"row 0 1 0", "line 1: 'row' before the 'angles' line"},
        {"# nothing\n", "no 'angles' line"},
        {"", "no 'angles' line"},
        {"angles 0", "line 1: 'angles' takes 2 number(s)"},
        {"angles 0 1 2", "line 1: 'angles' takes 2 number(s)"},
        {"angles 0 1\nangles 0 1", "line 2: a second 'angles' line"},
        {"angles 0 1\nrow 0", "line 2: 'row' takes at least 2 numbers"},
        {"angles 0 1\nrow 0 0.5 0.1 x", "line 2: 'x' is not a finite number"},
        {"angles 0 1\n\nrow 0 0.5 0.1 nan", "line 3: 'nan' is not a finite number"},
        {"angles 0 inf", "line 1: 'inf' is not a finite number"},
        {"angles 0 1\nrow 0 0.5 1e99", "line 2: '1e99' is not a finite number"},
        {"angles 0 1\nrow 0 0.5 0.1,0.2", "line 2: '0.1,0.2' is not a finite number"},
        {"reverseUpDown 2\nangles 0 1", "line 1: 'reverseUpDown' is 0 or 1"},
        {"deltaAngle 1\ndeltaAngle 2\nangles 0 1", "line 2: a second 'deltaAngle' line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto table = BottleAreaCalculationData::ParseTable(c.text);
        ASSERT_FALSE(table.Ok());
        EXPECT_EQ(table.Error().message, c.error);
    }
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // test loads it. Binary mode keeps the line endings as written.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(BottleAreaCalculationDataTest, LoadRegistersTheTableUnderTheFileStem) {
    decant::test::TempDir dir;
    // At -2 degrees the first row applies, and fill 0.5 with step 0.5 is entry 1, hence the 0.4
    // below. The second row has 0.6 there, so a wrong row would show.
    WriteText(dir / "narrow.txt", "source narrow.json\nreverseUpDown 1\ndeltaAngle 2\ndeltaPercent 0.02\n"
                                  "angles -2 2\nrow 0 0.5 0 0.4 1\nrow 0 0.5 0 0.6 1\n");
    engine::AssetRegistry registry;
    engine::CapturingLogSink log;
    auto* area = BottleAreaCalculationData::Load(registry, dir / "narrow.txt");
    ASSERT_NE(area, nullptr);
    // The asset name is the file name without its extension, and the lookup must give the very
    // object that Load returned.
    EXPECT_EQ(registry.Find<BottleAreaCalculationData>("narrow"), area);
    EXPECT_EQ(area->bottleMap, "narrow.json");
    EXPECT_TRUE(area->reverseUpDown);
    EXPECT_FLOAT_EQ(area->deltaAngle, 2);
    EXPECT_FLOAT_EQ(area->deltaPercent, 0.02f);
    EXPECT_FLOAT_EQ(area->GetHeightPercent(0.5f, -2), 0.4f);
    EXPECT_TRUE(log.Lines().empty());

    // A second file of the same name is reported and leaves the first table alone.
    decant::test::TempDir other;
    // This table would answer 0.9 for any fill, so the 0.4 checked below can only come from the
    // first one. It needs a second directory because both files share a name.
    WriteText(other / "narrow.txt", "angles 0 1\nrow 0 1 0.9 0.9\n");
    // A name clash is no failure to the caller: Load hands back the table already registered.
    EXPECT_EQ(BottleAreaCalculationData::Load(registry, other / "narrow.txt"), area);
    EXPECT_FLOAT_EQ(area->GetHeightPercent(0.5f, -2), 0.4f);
    // The log was still empty after the first load, so whatever it holds now comes from the
    // second.
    EXPECT_FALSE(log.Lines().empty());
}

TEST(BottleAreaCalculationDataTest, LoadRefusesMissingAndBrokenFiles) {
    decant::test::TempDir dir;
    // The third value of the row is not a number, so parsing fails after a valid angles line.
    WriteText(dir / "broken.txt", "angles 0 1\nrow 0 0.5 zero\n");
    engine::AssetRegistry registry;
    engine::CapturingLogSink log;
    EXPECT_EQ(BottleAreaCalculationData::Load(registry, dir / "missing.txt"), nullptr);
    EXPECT_TRUE(log.ContainsText("missing.txt"));
    EXPECT_EQ(BottleAreaCalculationData::Load(registry, dir / "broken.txt"), nullptr);
    // The parser's message, line number included, must reach the log, since the caller only gets a
    // null pointer.
    EXPECT_TRUE(log.ContainsText("line 2: 'zero' is not a finite number"));
    // A refused file must leave no half-filled table behind in the registry.
    EXPECT_EQ(registry.Count(), 0u);
}

} // namespace
