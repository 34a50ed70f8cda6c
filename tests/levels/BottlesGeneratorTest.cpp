// The bottle layout: row lengths, places, the per-frame placement and its log lines.

#include "BuilderScene.h"

#include <numeric>

namespace {

using builderstest::BuilderScene;
using builderstest::kTemplatePosition;
using decant::BottlesGenerator;
using engine::Vec3;

// Checks how a bottle count is split into rows and where each bottle then stands. The plain tests
// call the static row and offset arithmetic directly, while the fixture's tests make bottles
// through the scene's generator and read back their local positions. Generating a bottle leaves a
// placement pending; an explicit update or the next frame's step carries it out and logs the row
// lengths. Tests that compare log lines clear the log first, so that earlier messages don't count.
class BottlesGeneratorTest : public BuilderScene {
protected:
    // ASSERT_NE needs a void function and on failure returns from this helper alone, so the
    // calling test goes on with fewer bottles.
    void Make(int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_NE(generator.Generate(), nullptr);
    }
    std::vector<Vec3> Places() const {
        std::vector<Vec3> places;
        for (const decant::BottleView* bottle : Bottles())
            places.push_back(bottle->transform().LocalPosition());
        return places;
    }
};

TEST(BottlesLayoutTest, RowsHoldAtMostSixAndAreAsEvenAsTheRuleMakesThem) {
    struct Case {
        int bottles;
        std::vector<int> rows;
    };
    // The expected rows follow from taking ceil(n / 6) rows and filling each to ceil(n / rows),
    // with the last row taking the rest. For 13 that is 3 rows of up to 5, so 5, 5, 3; for 16 it
    // is 6, 6, 4. Zero bottles still give one row, of length 0.
    const std::vector<Case> cases = {
        {0, {0}},           {1, {1}},
        {2, {2}},           {3, {3}},
        {4, {4}},           {5, {5}},
        {6, {6}},           {7, {4, 3}},
        {8, {4, 4}},        {9, {5, 4}},
        {10, {5, 5}},       {11, {6, 5}},
        {12, {6, 6}},       {13, {5, 5, 3}},
        {14, {5, 5, 4}},    {15, {5, 5, 5}},
        {16, {6, 6, 4}},    {17, {6, 6, 5}},
        {18, {6, 6, 6}},    {19, {5, 5, 5, 4}},
        {21, {6, 6, 6, 3}}, {25, {5, 5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottles);
        EXPECT_EQ(BottlesGenerator::LayoutFor(c.bottles), c.rows);
    }
    // Starts at 1 because the single zero-length row for no bottles would fail the lower bound
    // below.
    for (int n = 1; n <= 120; ++n) {
        SCOPED_TRACE(n);
        const std::vector<int> rows = BottlesGenerator::LayoutFor(n);
        EXPECT_EQ(std::accumulate(rows.begin(), rows.end(), 0), n);
        for (const int length : rows) {
            EXPECT_GE(length, 1);
            EXPECT_LE(length, 6);
        }
    }
}

TEST(BottlesLayoutTest, OffsetsAreCentredOnZero) {
    struct Case {
        int index, count;
        float space, offset;
    };
    // Each offset is (index - (count - 1) / 2) * space: index 0 of 2 with space 2 gives -0.5 * 2 =
    // -1.
    const std::vector<Case> cases = {
        {0, 1, 1.5f, 0.0f}, {0, 2, 2.0f, -1.0f}, {1, 2, 2.0f, 1.0f}, {0, 3, 3.0f, -3.0f}, {2, 3, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.index << " of " << c.count);
        EXPECT_FLOAT_EQ(BottlesGenerator::GetOffset(c.index, c.count, c.space), c.offset);
    }
}

TEST_F(BottlesGeneratorTest, FourBottlesStandInOneCentredRowAndTheRowsAreLogged) {
    Make(4);
    log.Clear();
    generator.UpdateBottlesPosition();
    // Neighbours stand 1.5 apart, so the first of four is at (0 - 1.5) * 1.5 = -2.25. A single row
    // has y = 0.
    const std::vector<Vec3> expected = {{-2.25f, 0, 0}, {-0.75f, 0, 0}, {0.75f, 0, 0}, {2.25f, 0, 0}};
    EXPECT_EQ(Places(), expected);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"===BottleCount:4===", "4", "==="}));
    EXPECT_EQ(log.Lines().front().context, "BottlesGenerator");
}

TEST_F(BottlesGeneratorTest, SevenBottlesMakeARowOfFourAboveARowOfThree) {
    Make(7);
    generator.UpdateBottlesPosition();
    // Two rows stand 3 apart around zero, the first one on top. Each row is centred by its own
    // length, so the three lower bottles don't line up with the four above.
    const std::vector<Vec3> expected = {{-2.25f, 1.5f, 0}, {-0.75f, 1.5f, 0}, {0.75f, 1.5f, 0},
                                        {2.25f, 1.5f, 0},  {-1.5f, -1.5f, 0}, {0.0f, -1.5f, 0},
                                        {1.5f, -1.5f, 0}};
    EXPECT_EQ(Places(), expected);
    // The second of two rows and the third of three places, counted from zero: the same spot as
    // the last bottle above.
    EXPECT_EQ(generator.GetLocalPosition(1, 2, 2, 3), (Vec3{1.5f, -1.5f, 0}));
}

TEST_F(BottlesGeneratorTest, ASeventhBottleRearrangesTheSixIntoTwoRows) {
    Make(6);
    generator.UpdateBottlesPosition();
    // The last of six in a single row: (5 - 2.5) * 1.5 = 3.75.
    EXPECT_EQ(Places()[5], (Vec3{3.75f, 0, 0}));
    log.Clear();

    ASSERT_NE(generator.GenerateAndUpdatePosition(), nullptr);
    EXPECT_EQ(Places()[0], (Vec3{-2.25f, 1.5f, 0}));
    EXPECT_EQ(Places()[3], (Vec3{2.25f, 1.5f, 0}));
    // The fifth bottle now opens the lower row, so adding one bottle moves those already placed
    // too.
    EXPECT_EQ(Places()[4], (Vec3{-1.5f, -1.5f, 0}));
    EXPECT_EQ(Places()[6], (Vec3{1.5f, -1.5f, 0}));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"===BottleCount:7===", "4", "3", "==="}));
    EXPECT_FALSE(generator.NeedUpdatePositions());
}

TEST_F(BottlesGeneratorTest, AnUnplacedBottleStaysWhereTheTemplatePutItUntilTheNextFrame) {
    Make(2);
    ASSERT_EQ(Bottles().size(), 2u);
    for (const decant::BottleView* bottle : Bottles()) {
        EXPECT_EQ(&bottle->transform().Parent()->gameObject(), &generatorObject);
        EXPECT_TRUE(bottle->gameObject().ActiveInHierarchy());
        EXPECT_EQ(bottle->transform().LocalPosition(), kTemplatePosition);
    }
    // Generating alone leaves the placement pending; the step below carries it out and clears the
    // flag.
    EXPECT_TRUE(generator.NeedUpdatePositions());

    Step();
    EXPECT_EQ(Places(), (std::vector<Vec3>{{-0.75f, 0, 0}, {0.75f, 0, 0}}));
    EXPECT_FALSE(generator.NeedUpdatePositions());

    // Nothing new: later frames leave the bottles alone and log nothing.
    Bottles()[0]->transform().SetLocalPosition({5, 5, 0});
    log.Clear();
    Step();
    // Another layout pass would have put this bottle back at x = -0.75.
    EXPECT_EQ(Places()[0], (Vec3{5, 5, 0}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BottlesGeneratorTest, PlacesAreInTheGeneratorsOwnSpace) {
    generatorObject.transform().SetLocalPosition({10, -2, 0});
    Make(1);
    generator.UpdateBottlesPosition();
    // A lone bottle has local offset zero, so its world position equals the generator's; placing
    // in world space would leave it at the origin.
    EXPECT_EQ(Bottles()[0]->transform().Position(), (Vec3{10, -2, 0}));
}

TEST_F(BottlesGeneratorTest, WithoutATemplateNothingIsMadeAndAnErrorIsLogged) {
    generator.bottleViewTemplate = nullptr;
    EXPECT_EQ(generator.Generate(), nullptr);
    EXPECT_EQ(generator.BottleCount(), 0);
    // A failed generation must not request a placement, as no bottle was added.
    EXPECT_FALSE(generator.NeedUpdatePositions());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No bottle template to generate a bottle from"));
}

} // namespace
