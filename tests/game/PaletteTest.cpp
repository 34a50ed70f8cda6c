// The shipped palette stays tellable apart for players with protanopia, deuteranopia and tritanopia,
// and against the board's dark blue background picture; first the colour science it is measured with.

#include "ColorVision.h"
#include "engine/image/Image.h"
#include "game/BottleArt.h"
#include "game/GameConfig.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using decant::GameConfig;
using decant::test::DeltaE2000;
using decant::test::kVisions;
using decant::test::Lab;
using decant::test::LinearRgb;
using decant::test::SeenAs;
using decant::test::Simulate;
using decant::test::Vision;

// The background picture behind the bottles, sampled on a coarse grid over the whole screen (it is
// smooth, so the grid sees its lightest and darkest parts).
std::vector<engine::Color> BackgroundSamples() {
    const engine::Image picture = decant::BottleArt::Background(54, 96);
    std::vector<engine::Color> samples;
    for (int y = 0; y < picture.Height(); y += 6) {
        for (int x = 0; x < picture.Width(); x += 6)
            samples.push_back(engine::ToColor(picture.GetPixel(x, y)));
    }
    return samples;
}

// Smallest CIEDE2000 differences the palette keeps. About 10 is where two flat areas of colour
// stop reading as "the same colour" at a glance; in normal vision we ask for twice that.
constexpr double kMinSimulated = 10.0;
constexpr double kMinNormal = 20.0;
// The first colours make every early level (up to seven bottles); they are kept further apart.
constexpr std::size_t kFirstColors = 5;
constexpr double kMinFirstColors = 18.0;
// A liquid must stand out from the background in every vision.
constexpr double kMinFromBackground = 30.0;

TEST(ColorVisionTest, DeltaE2000MatchesThePublishedTestPairs) {
    struct Case {
        Lab first, second;
        double expected;
    };
    // From the CIEDE2000 test data of Sharma, Wu and Dalal, including the pairs around the hue
    // discontinuity and the ones far apart.
    const std::vector<Case> cases = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0010}, 7.1792},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_NEAR(DeltaE2000(c.first, c.second), c.expected, 1e-4);
        EXPECT_NEAR(DeltaE2000(c.second, c.first), c.expected, 1e-4);
    }
}

TEST(ColorVisionTest, SrgbPrimariesHaveTheirKnownLabValues) {
    struct Case {
        engine::Color srgb;
        Lab expected;
    };
    const std::vector<Case> cases = {
        {{1, 1, 1, 1}, {100.0, 0.0, 0.0}},
        {{1, 0, 0, 1}, {53.24, 80.09, 67.20}},
        {{0, 0, 1, 1}, {32.30, 79.19, -107.86}},
    };
    for (const Case& c : cases) {
        const Lab lab = SeenAs(c.srgb, Vision::Normal);
        EXPECT_NEAR(lab.L, c.expected.L, 0.01);
        EXPECT_NEAR(lab.a, c.expected.a, 0.01);
        EXPECT_NEAR(lab.b, c.expected.b, 0.01);
    }
}

TEST(ColorVisionTest, DeficienciesKeepGreysAndRedGreenDichromatsLoseOneDirection) {
    for (const Vision vision : kVisions) {
        SCOPED_TRACE(ToString(vision));
        for (const double grey : {0.0, 0.2, 0.5, 1.0}) {
            const LinearRgb seen = Simulate(vision, {grey, grey, grey});
            EXPECT_NEAR(seen.r, grey, 1e-5);
            EXPECT_NEAR(seen.g, grey, 1e-5);
            EXPECT_NEAR(seen.b, grey, 1e-5);
        }
    }
    // Protanopes and deuteranopes see a plane of colours: moving along the direction their missing
    // cone alone would see changes nothing. The direction is the cross product of two rows.
    for (const Vision vision : {Vision::Protanopia, Vision::Deuteranopia}) {
        SCOPED_TRACE(ToString(vision));
        const auto& m = decant::test::DichromacyMatrix(vision);
        const LinearRgb unseen{m[0][1] * m[1][2] - m[0][2] * m[1][1], m[0][2] * m[1][0] - m[0][0] * m[1][2],
                               m[0][0] * m[1][1] - m[0][1] * m[1][0]};
        const double scale = 0.3 / std::max({std::abs(unseen.r), std::abs(unseen.g), std::abs(unseen.b)});
        const LinearRgb first{0.4, 0.4, 0.4};
        const LinearRgb second{0.4 + unseen.r * scale, 0.4 + unseen.g * scale, 0.4 + unseen.b * scale};
        const auto lab = [](const LinearRgb& c) { return decant::test::LinearToLab(c); };
        EXPECT_GT(DeltaE2000(lab(first), lab(second)), 10.0);
        EXPECT_LT(DeltaE2000(lab(Simulate(vision, first)), lab(Simulate(vision, second))), 0.01);
    }
}

class ShippedPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path assets = std::filesystem::path(DECANT_SOURCE_DIR) / "assets";
        const auto read = [&assets](std::string_view name) {
            std::ifstream in(assets / name);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        const std::optional<GameConfig> config =
            GameConfig::Parse(read(GameConfig::kGameFile), read(GameConfig::kPaletteFile));
        ASSERT_TRUE(config.has_value());
        palette = config->palette;
    }
    std::vector<GameConfig::PaletteColor> palette;
};

TEST_F(ShippedPaletteTest, HasTheColoursTheLevelsNeed) {
    // Levels of up to 14 bottles use 12 colours.
    EXPECT_GE(palette.size(), 12u);
    for (const GameConfig::PaletteColor& c : palette) {
        EXPECT_EQ(c.color.a, 1.0f) << c.name;
    }
}

TEST_F(ShippedPaletteTest, EveryPairStaysApartInEveryVision) {
    for (const Vision vision : kVisions) {
        const double minimum = vision == Vision::Normal ? kMinNormal : kMinSimulated;
        for (std::size_t i = 0; i < palette.size(); ++i)
            for (std::size_t j = i + 1; j < palette.size(); ++j) {
                const double difference =
                    DeltaE2000(SeenAs(palette[i].color, vision), SeenAs(palette[j].color, vision));
                EXPECT_GE(difference, minimum)
                    << palette[i].name << " and " << palette[j].name << " under " << ToString(vision);
                if (i < kFirstColors && j < kFirstColors) {
                    EXPECT_GE(difference, kMinFirstColors)
                        << "first colours " << palette[i].name << " and " << palette[j].name << " under "
                        << ToString(vision);
                }
            }
    }
}

TEST_F(ShippedPaletteTest, EveryColourStandsOutFromTheBackground) {
    const std::vector<engine::Color> background = BackgroundSamples();
    for (const Vision vision : kVisions) {
        for (const GameConfig::PaletteColor& c : palette) {
            double nearest = 1e9;
            for (const engine::Color behind : background)
                nearest = std::min(nearest, DeltaE2000(SeenAs(c.color, vision), SeenAs(behind, vision)));
            EXPECT_GE(nearest, kMinFromBackground) << c.name << " under " << ToString(vision);
        }
    }
}

} // namespace
