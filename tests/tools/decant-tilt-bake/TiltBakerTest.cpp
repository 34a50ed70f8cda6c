// The tilt baker: exact clipped areas (concave shapes too), liquid heights of rectangles against
// their closed form, the tilt direction, outline and option checks, the program's exits and output,
// and the shipped table against a bake of the shipped outline.

#include "TiltBaker.h"

#include "engine/platform/FileIO.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using decant::AreaTable;
using decant::BottleAreaCalculationData;
using decant::TiltBaker;
using Polygon = TiltBaker::Polygon;

// Centred on the origin, with the corners counter-clockwise from the lower left.
Polygon Rectangle(double width, double height) {
    return {{-width / 2, -height / 2},
            {width / 2, -height / 2},
            {width / 2, height / 2},
            {-width / 2, height / 2}};
}

// A cup: 3 wide and 3 high with a notch 1 wide and 2 deep cut from the top middle.
const Polygon kCup = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

// A width x height rectangle turned by `degrees`, filled to `fill`: the liquid is a triangle in the
// lowest corner until it reaches the lower of the two side corners, then a band of constant width,
// then (by symmetry) the mirror image of the triangle.
double RectangleHeight(double width, double height, double degrees, double fill) {
    // The result is a fraction of the turned rectangle's vertical extent, not a length. Example: 1
    // x 3 at 45 degrees, half full, has extent 2.828, corner 0.707 and triangle 0.5; the target
    // area 1.5 leaves 1.0 for the band, which adds 0.707, so the height is 1.414 / 2.828 = 0.5.
    const double radians = degrees * std::numbers::pi / 180;
    const double s = std::abs(std::sin(radians));
    const double c = std::abs(std::cos(radians));
    // With a side level the width is constant, so height and fill are the same fraction. This exit
    // also keeps s * c, a divisor below, away from zero.
    if (s < 1e-12 || c < 1e-12) return fill;
    const double extent = width * s + height * c;
    // The air of a fuller rectangle has the shape of the liquid at 1 - fill. That value is below
    // 0.5, so the call recurses once at most, and the code below never meets the upper triangle.
    if (fill > 0.5) return 1 - RectangleHeight(width, height, degrees, 1 - fill);
    const double target = fill * width * height;
    // How far the lower of the two side corners lies above the lowest corner.
    const double corner = std::min(width * s, height * c);
    // Liquid of depth h in the lowest corner is a right triangle with legs h / s and h / c, hence
    // the area h * h / (2 * s * c). The next line solves the same formula for h.
    const double triangle = corner * corner / (2 * s * c);
    if (target <= triangle) return std::sqrt(2 * s * c * target) / extent;
    // From the side corner up, the surface is corner / (s * c) wide, so each extra unit of area
    // adds s * c / corner of height.
    return (corner + (target - triangle) * s * c / corner) / extent;
}

TEST(TiltBakerTest, AreaBelowClipsConcaveOutlinesExactly) {
    struct Case {
        double level, area;
    };
    // The cup is 3 wide up to level 1 and has two arms, 2 wide together, above it: level 2 gives 3
    // + 2 = 5 and level 2.5 gives 6. Levels below or above the outline give 0 and the whole area,
    // 7.
    const std::vector<Case> cases = {
        {-1, 0}, {0, 0}, {0.5, 1.5}, {1, 3}, {2, 5}, {2.5, 6}, {3, 7}, {10, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(TiltBaker::AreaBelow(kCup, c.level), c.area, 1e-12);
    }
    EXPECT_NEAR(TiltBaker::Area(kCup), 7, 1e-12);
    // The notch's two arms above the cut are two pieces; the clip must not join them into area.
    const Polygon turned = TiltBaker::Rotate(kCup, 180);
    // Upside down the cup spans -3 to 0, so two arms, each 1 wide and 2 high, lie below -1.
    // Counting the notch between them as well would give 6.
    EXPECT_NEAR(TiltBaker::AreaBelow(turned, -1), 4, 1e-12);
}

TEST(TiltBakerTest, HeightForFillFollowsTheShapesWidth) {
    struct Case {
        const char* what;
        Polygon polygon;
        double fill, height;
    };
    // Fill is a fraction of the area and height a fraction of the vertical extent. For the cup,
    // 4/7 is area 4: the base takes 3 and fills the first unit of height, the remaining 1 spreads
    // over arms 2 wide and adds 0.5, so the height is 1.5 / 3 = 0.5.
    const std::vector<Case> cases = {
        {"upright rectangle, empty", Rectangle(1, 3), 0, 0},
        {"upright rectangle, a third", Rectangle(1, 3), 1.0 / 3, 1.0 / 3},
        {"upright rectangle, full", Rectangle(1, 3), 1, 1},
        {"cup, the solid base", kCup, 3.0 / 7, 1.0 / 3},
        {"cup, halfway up the arms", kCup, 5.0 / 7, 2.0 / 3},
        {"cup, into the arms", kCup, 4.0 / 7, 0.5},
        // A unit square on its corner: area below u is u^2 up to the side corners.
        {"square at 45, an eighth", TiltBaker::Rotate(Rectangle(1, 1), 45), 0.125, 0.25},
        {"square at 45, half", TiltBaker::Rotate(Rectangle(1, 1), 45), 0.5, 0.5},
        {"square at 45, seven eighths", TiltBaker::Rotate(Rectangle(1, 1), 45), 0.875, 0.75},
        {"fill above 1 is full", Rectangle(2, 1), 1.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(TiltBaker::HeightForFill(c.polygon, c.fill), c.height, 1e-9);
    }
}

TEST(TiltBakerTest, RectangleTableMatchesTheClosedForm) {
    const double width = 1.2;
    const double height = 3.5;
    const TiltBaker::Settings settings{120, 10, 0.05};
    const AreaTable table = TiltBaker::Bake(Rectangle(width, height), settings);
    // From -120 to 120 in steps of 10 are 24 steps, so 25 rows with both ends included. In the
    // same way a fill step of 0.05 gives 21 entries a row.
    ASSERT_EQ(table.data.size(), 25u);
    EXPECT_FLOAT_EQ(table.startRotateAngle, -120);
    EXPECT_FLOAT_EQ(table.deltaRotateAngle, 10);
    for (std::size_t i = 0; i < table.data.size(); ++i) {
        const double angle = -120 + 10.0 * static_cast<double>(i);
        const auto& row = table.data[i].data;
        ASSERT_EQ(row.size(), 21u);
        EXPECT_FLOAT_EQ(table.data[i].deltaPercentInData, 0.05f);
        for (std::size_t j = 0; j < row.size(); ++j) {
            const double fill = 0.05 * static_cast<double>(j);
            SCOPED_TRACE(testing::Message() << "angle " << angle << ", fill " << fill);
            EXPECT_NEAR(row[j].percentInTexture, RectangleHeight(width, height, angle, fill), 2e-6);
            // Liquid and air swap places when the fill is mirrored; a left-right symmetric shape
            // tilted either way gives the same heights.
            EXPECT_NEAR(row[j].percentInTexture + row[row.size() - 1 - j].percentInTexture, 1, 2e-6);
            // Row 24 - i holds the opposite angle: row 0 is -120 and row 24 is 120.
            EXPECT_NEAR(row[j].percentInTexture,
                        table.data[table.data.size() - 1 - i].data[j].percentInTexture, 2e-6);
        }
    }
    // The upright row and the rows lying on a side answer the fill itself.
    for (const std::size_t i : {3u, 12u, 21u}) {
        // Rows 3, 12 and 21 are the angles -90, 0 and 90, since row i is at -120 + 10 * i.
        for (std::size_t j = 0; j < 21; ++j)
            EXPECT_NEAR(table.data[i].data[j].percentInTexture, 0.05 * static_cast<double>(j), 2e-6);
    }
}

TEST(TiltBakerTest, PositiveAnglesTiltClockwise) {
    // A right triangle with its legs along +x and +y. Tilted 45 degrees clockwise its long side
    // stands upright on the right, so half the area lies below the middle; tilted counter-clockwise
    // it stands on its corner and half the area reaches 1/sqrt(2) of its height.
    const Polygon triangle = {{0, 0}, {1, 0}, {0, 1}};
    // The rows are -45, 0 and 45 degrees and the entries are fills 0, 0.5 and 1, so data[1] is the
    // half-full entry.
    const AreaTable table = TiltBaker::Bake(triangle, {45, 45, 0.5});
    ASSERT_EQ(table.data.size(), 3u);
    EXPECT_NEAR(table.data[2].data[1].percentInTexture, 0.5, 1e-6);
    // On its corner the triangle has area u * u up to height u. Half of the area 0.5 is reached at
    // u = 0.5, and the extent is 0.707, which gives 0.707.
    EXPECT_NEAR(table.data[0].data[1].percentInTexture, std::sqrt(0.5), 1e-6);
}

TEST(TiltBakerTest, ReadOutlineRefusesUnusableOutlines) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The messages count points from 0. The outline that returns to its start has three entries
    // but counts as two points, because a closing point is dropped first; the last one has three
    // distinct points, all on one line.
    const std::vector<Case> cases = {
        {"{", "not JSON"},
        {"{\"size\": [1, 2]}", "no \"outline\" array"},
        {"{\"outline\": {}}", "no \"outline\" array"},
        {"{\"outline\": [[0, 0], [1, 0], [1]]}", "outline point 2 is not [x, y]"},
        {"{\"outline\": [[0, 0], [1, 0, 3], [1, 1]]}", "outline point 1 is not [x, y]"},
        {"{\"outline\": [[0, 0], [\"1\", 0], [1, 1]]}", "outline point 1 is not [x, y]"},
        {"{\"outline\": [[0, 0], [1, 0], [0, 0]]}", "the outline has fewer than 3 points"},
        {"{\"outline\": [[0, 0], [1, 1], [2, 2]]}", "the outline encloses no area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto outline = TiltBaker::ReadOutline(c.json);
        ASSERT_FALSE(outline.Ok());
        EXPECT_EQ(outline.Error().message, c.error);
    }
}

TEST(TiltBakerTest, ReadOutlineTakesEitherOrientationAndDropsTheClosingPoint) {
    const auto closed = TiltBaker::ReadOutline("{\"outline\": [[0, 0], [2, 0], [2, 1], [0, 1], [0, 0]]}");
    ASSERT_TRUE(closed.Ok()) << closed.Error().message;
    // The fifth point repeats the first and must not stay as an edge of zero length.
    EXPECT_EQ(closed->size(), 4u);
    const auto clockwise = TiltBaker::ReadOutline("{\"outline\": [[0, 0], [0, 1], [2, 1], [2, 0]]}");
    ASSERT_TRUE(clockwise.Ok()) << clockwise.Error().message;
    // The signed area of a clockwise outline is negative by the usual formula, so the positive 2
    // shows that orientation does not leak into the result. The height below checks that liquid
    // still fills from the bottom.
    EXPECT_DOUBLE_EQ(TiltBaker::Area(*clockwise), 2);
    EXPECT_NEAR(TiltBaker::HeightForFill(*clockwise, 0.25), 0.25, 1e-12);
}

TEST(TiltBakerTest, CheckSettingsRefusesStepsThatDoNotFit) {
    struct Case {
        TiltBaker::Settings settings;
        bool usable;
    };
    // A step has to be positive and divide its range evenly: 2 goes into 120 and 0.02 into 1, but
    // 7 and 0.03 do not. A largest angle of 0 is allowed and means a single upright row. NAN needs
    // its own case because every ordered comparison with it is false, so a plain test for a step
    // of zero or less lets it through.
    const std::vector<Case> cases = {
        {{120, 2, 0.02}, true},  {{120, 7, 0.02}, false}, {{120, 0, 0.02}, false}, {{120, -2, 0.02}, false},
        {{120, 2, 0.03}, false}, {{120, 2, 0}, false},    {{120, 2, 2}, false},    {{200, 2, 0.02}, false},
        {{-10, 2, 0.02}, false}, {{0, 1, 1}, true},       {{90, 0.5, 0.01}, true}, {{120, NAN, 0.02}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.settings.maxAngle << " " << c.settings.angleStep << " " << c.settings.fillStep);
        // CheckSettings returns a value when it objects, so usable settings give an empty result.
        EXPECT_EQ(!TiltBaker::CheckSettings(c.settings).has_value(), c.usable);
    }
}

TEST(TiltBakerTest, ShippedTableIsTheBakeOfTheShippedOutline) {
    const auto json = engine::ReadFile(DECANT_SOURCE_DIR "/assets/bottle/bottle.json");
    ASSERT_TRUE(json.has_value());
    const auto outline = TiltBaker::ReadOutline(*json);
    ASSERT_TRUE(outline.Ok()) << outline.Error().message;
    const auto text = engine::ReadFile(DECANT_SOURCE_DIR "/assets/bottle/tilt-table.txt");
    ASSERT_TRUE(text.has_value());
    const auto shipped = BottleAreaCalculationData::ParseTable(*text);
    ASSERT_TRUE(shipped.Ok()) << shipped.Error().message;

    // The shipped table has to come from the default settings: changing a default makes this test
    // fail until the table is baked again.
    const AreaTable baked = TiltBaker::Bake(*outline, TiltBaker::Settings{});
    const char* remedy =
        "bake again: decant-tilt-bake assets/bottle/bottle.json assets/bottle/tilt-table.txt";
    EXPECT_FLOAT_EQ(shipped->startRotateAngle, baked.startRotateAngle) << remedy;
    EXPECT_FLOAT_EQ(shipped->deltaRotateAngle, baked.deltaRotateAngle) << remedy;
    // The sizes are asserted, not just expected, because the loops index both tables by the baked
    // one's size.
    ASSERT_EQ(shipped->data.size(), baked.data.size()) << remedy;
    for (std::size_t i = 0; i < baked.data.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_FLOAT_EQ(shipped->data[i].startPercentInData, baked.data[i].startPercentInData);
        EXPECT_FLOAT_EQ(shipped->data[i].deltaPercentInData, baked.data[i].deltaPercentInData);
        ASSERT_EQ(shipped->data[i].data.size(), baked.data[i].data.size()) << remedy;
        // ASSERT_NEAR ends the test at the first wrong entry, so a stale table reports one entry
        // and the remedy instead of a failure for each entry.
        for (std::size_t j = 0; j < baked.data[i].data.size(); ++j)
            ASSERT_NEAR(shipped->data[i].data[j].percentInTexture, baked.data[i].data[j].percentInTexture,
                        1e-4)
                << "entry " << j << "; " << remedy;
    }
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // a program started next reads it.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(TiltBakerTest, ProgramExitsByTheOutcome) {
    decant::test::TempDir dir;
    // Valid JSON with too few points, so the failure comes from the outline check and not from the
    // parser.
    WriteText(dir / "bad.json", "{\"outline\": [[0, 0], [1, 0]]}");
    const std::string tool = DECANT_TILT_BAKE_TOOL;
    const std::string good = DECANT_SOURCE_DIR "/assets/bottle/bottle.json";
    const std::string out = (dir / "table.txt").string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // The cases fix three outcomes: 0 for help, 2 for a command line that cannot be used, and 1
    // when the arguments are fine but a file cannot be read, used or written. Steps that do not
    // fit, such as 0.3 for the fill, count as a bad command line.
    const std::vector<Case> cases = {
        {{"--help"}, 0},
        {{}, 2},
        {{good}, 2},
        {{good, out, "extra"}, 2},
        {{good, out, "--frobnicate"}, 2},
        {{good, out, "--angle-step"}, 2},
        {{good, out, "--angle-step", "two"}, 2},
        {{good, out, "--angle-step", "7"}, 2},
        {{good, out, "--fill-step", "0.3"}, 2},
        {{(dir / "missing.json").string(), out}, 1},
        {{(dir / "bad.json").string(), out}, 1},
        {{good, (dir / "no-folder" / "table.txt").string()}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {tool};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto result = decant::test::RunProgram(argv);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        // Help goes to standard output, while each failure has to say something on standard error.
        if (c.exitCode == 0) {
            EXPECT_NE(result.out.find("Usage: decant-tilt-bake"), std::string::npos);
        } else {
            EXPECT_FALSE(result.err.empty());
        }
    }
    // Several refused cases named this path as their output, and none of them may have created it.
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(TiltBakerTest, ProgramWritesTheSameTableEveryTime) {
    decant::test::TempDir dir;
    const std::string tool = DECANT_TILT_BAKE_TOOL;
    const std::string outline = DECANT_SOURCE_DIR "/assets/bottle/bottle.json";
    const std::vector<std::string> options = {"--max-angle", "90",          "--angle-step",
                                              "15",          "--fill-step", "0.1"};
    // The options stay the same for each run, so only the target differs between the two files and
    // the printed table.
    auto run = [&](const std::string& target) {
        std::vector<std::string> argv = {tool, outline, target};
        argv.insert(argv.end(), options.begin(), options.end());
        return decant::test::RunProgram(argv);
    };
    ASSERT_EQ(run((dir / "a.txt").string()).exitCode, 0);
    ASSERT_EQ(run((dir / "b.txt").string()).exitCode, 0);
    // A target of "-" prints the table. It must equal the file byte for byte, so no other message
    // may go to standard output.
    const auto printed = run("-");
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    const auto a = engine::ReadFile(dir / "a.txt");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a, engine::ReadFile(dir / "b.txt"));
    EXPECT_EQ(*a, printed.out);

    const auto table = BottleAreaCalculationData::ParseTable(*a);
    ASSERT_TRUE(table.Ok()) << table.Error().message;
    EXPECT_FLOAT_EQ(table->startRotateAngle, -90);
    EXPECT_FLOAT_EQ(table->deltaRotateAngle, 15);
    // From -90 to 90 in steps of 15 makes 13 rows, and fills from 0 to 1 in steps of 0.1 make 11
    // entries.
    ASSERT_EQ(table->data.size(), 13u);
    EXPECT_EQ(table->data[0].data.size(), 11u);
    // The table names its outline without the folders, though the program was given a longer path,
    // so its text does not depend on where the sources lie.
    EXPECT_NE(a->find("source bottle.json\n"), std::string::npos);
}

// OUT is written only as a file of its own: through a link (which stays a link), never over a
// FIFO, and after removing the temporary file a killed run left for that OUT, not another's.
TEST(TiltBakerTest, ProgramWritesOnlyWhatIsItsOwn) {
    namespace fs = std::filesystem;
    const std::string tool = DECANT_TILT_BAKE_TOOL;
    const std::string outline = DECANT_SOURCE_DIR "/assets/bottle/bottle.json";
    const auto run = [&](const fs::path& out) {
        return decant::test::RunProgram(
            {tool, outline, out.string(), "--max-angle", "90", "--angle-step", "15", "--fill-step", "0.1"});
    };
    decant::test::TempDir dir;
    ASSERT_EQ(run(dir / "reference.txt").exitCode, 0);
    const auto table = engine::ReadFile(dir / "reference.txt");
    // Two empty optionals compare equal, so without this check the comparisons below could pass
    // with no table read at all.
    ASSERT_TRUE(table.has_value());

    WriteText(dir / "real.txt", "old table");
    // A relative link target is resolved from the link's own folder, so it finds real.txt whatever
    // the working directory is.
    fs::create_symlink("real.txt", dir / "link.txt");
    const auto throughLink = run(dir / "link.txt");
    EXPECT_EQ(throughLink.exitCode, 0) << throughLink.err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    // The new table must land in the file behind the link, replacing the old text.
    EXPECT_EQ(engine::ReadFile(dir / "real.txt"), table);

    // Opening a FIFO for writing normally blocks until a reader appears, and there is none here,
    // so a program that just opened its output would hang this test.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    const auto onPipe = run(dir / "pipe");
    EXPECT_EQ(onPipe.exitCode, 1);
    EXPECT_NE(onPipe.err.find("it is a FIFO, not a regular file"), std::string::npos) << onPipe.err;
    // The FIFO must still be there: moving a finished file onto its name would have replaced it.
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));

    // Both leftovers have the same suffix and differ only in the output name inside them, so the
    // checks below show that the cleanup goes by that name.
    WriteText(dir / ".table.txt.tmp-a1b2c3", "cut short");
    WriteText(dir / ".other.txt.tmp-a1b2c3", "another file's");
    EXPECT_EQ(run(dir / "table.txt").exitCode, 0);
    EXPECT_FALSE(fs::exists(dir / ".table.txt.tmp-a1b2c3"));
    EXPECT_TRUE(fs::exists(dir / ".other.txt.tmp-a1b2c3"));
    EXPECT_EQ(engine::ReadFile(dir / "table.txt"), table);
}

} // namespace
