// The bottle's liquid shader drawn for real: the ramp coloured by world height inside the body's mask,
// a level surface under tilt, one shared material with per-bottle blocks, and the top-only wave that
// follows the bottle's seed and the frame clock.

#include "GlSceneTest.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace {

using decant::test::ColorNear;
using engine::Color32;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBackground{0, 0, 255, 255};
constexpr int kRampLength = 128;

// The body spans design y 160..1760 (the ramp's range), 400 wide, centred on the design screen.
constexpr float kBottom = 160;
constexpr float kTop = 1760;
constexpr float kWidth = 400;

// Plain and quick, for scanning whole columns.
bool Near(Color32 a, Color32 b) {
    const auto close = [](int x, int y) { return std::abs(x - y) <= 8; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// A ramp with `red` texels of red at the bottom (the first `green` of them green instead) and
// transparent ones above.
std::shared_ptr<engine::Texture2D> Ramp(int red, int green = 0) {
    auto ramp = std::make_shared<engine::Texture2D>(1, kRampLength, "ramp");
    ramp->SetFilter(engine::FilterMode::Point);
    for (int i = 0; i < kRampLength; ++i) {
        const Color32 texel = i < green ? kGreen : (i < red ? kRed : Color32{0, 0, 0, 0});
        ramp->SetPixel(0, i, texel);
    }
    ramp->Apply();
    return ramp;
}

// The design height at which a ramp's first empty texel begins, as the bottle reports its top.
float SurfaceY(int firstEmpty) {
    return kBottom + (kTop - kBottom) * static_cast<float>(firstEmpty) / (kRampLength - 1);
}

class LiquidShaderGlTest : public decant::test::GlSceneTest {
protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        if (HasFatalFailure()) return;
        material = shaders.CreateMaterial("liquid");
        ASSERT_NE(material, nullptr);
        // The mask: the left quarter of the body is outside the glass.
        mask = std::make_shared<engine::Texture2D>(4, 1, "mask");
        mask->SetFilter(engine::FilterMode::Point);
        for (int x = 0; x < 4; ++x)
            mask->SetPixel(x, 0, {255, 255, 255, static_cast<std::uint8_t>(x == 0 ? 0 : 255)});
        mask->Apply();
    }

    engine::SpriteRenderer& AddBody(float centreX, std::shared_ptr<engine::Texture2D> ramp, float degrees = 0,
                                    float wave = 0, float seed = 0) {
        auto& object = scene->CreateGameObject("body");
        object.transform().SetPosition({centreX, (kBottom + kTop) / 2, 0});
        object.transform().SetLocalEulerAngles({0, 0, degrees});
        object.transform().SetLocalScale({kWidth / 4, kTop - kBottom, 1});
        auto& renderer = object.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::Sprite::Create(mask, 1.0f));
        renderer.SetSharedMaterial(material);
        engine::PropertyBlock block;
        // The count comes with the ramp, as the bottle gives it; none without a ramp.
        block.SetFloat("_ColorTexTexels", ramp ? static_cast<float>(ramp->Height()) : 0.0f);
        block.SetTexture("_ColorTex", std::move(ramp));
        block.SetFloat("_MinY", kBottom);
        block.SetFloat("_MaxY", kTop);
        block.SetFloat("_WavePercent", wave);
        block.SetFloat("_Rand100", seed);
        renderer.SetPropertyBlock(block);
        return renderer;
    }

    // Window row of the first pixel, going up a column from `fromRow`, that is not `colour` or, with
    // no colour given, that is the background: the top of one layer, or of the whole liquid.
    static int FirstRowPast(const engine::Image& image, int column, int fromRow,
                            std::optional<Color32> colour) {
        for (int row = fromRow; row < image.Height(); ++row) {
            const Color32 pixel = image.GetPixel(column, row);
            const bool past = colour ? !Near(pixel, *colour) : Near(pixel, kBackground);
            if (past) return row;
        }
        return image.Height();
    }

    // That row in each column of the body's masked-in part.
    static std::vector<int> SurfaceProfile(const engine::Image& image, std::optional<Color32> colour = {}) {
        const auto design = engine::kDesignScreenSize;
        const float scale = static_cast<float>(image.Width()) / design.width;
        const int left = static_cast<int>(std::ceil((540 - kWidth / 4) * scale));
        const int right = static_cast<int>(std::floor((540 + kWidth / 2) * scale)) - 1;
        const int fromRow = static_cast<int>(std::ceil(kBottom * scale));
        std::vector<int> rows;
        for (int column = left; column <= right; ++column)
            rows.push_back(FirstRowPast(image, column, fromRow, colour));
        return rows;
    }

    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Texture2D> mask;
};

TEST_F(LiquidShaderGlTest, RampColoursByWorldHeightInsideTheMask) {
    AddBody(540, Ramp(64));
    const engine::Image image = Frame();
    const float surface = SurfaceY(64);
    struct Case {
        const char* what;
        engine::Vec2 at;
        Color32 expected;
    };
    const std::vector<Case> cases = {
        {"bottom of the liquid", {600, kBottom + 10}, kRed},
        {"just below the surface", {600, surface - 8}, kRed},
        {"just above the surface", {600, surface + 8}, kBackground},
        {"top of the body", {600, kTop - 10}, kBackground},
        {"outside the mask, below the surface", {360, 400}, kBackground},
        {"beside the body", {800, 400}, kBackground},
        {"below the body", {600, kBottom - 10}, kBackground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ColorNear(PixelAt(image, c.at), c.expected));
    }
}

TEST_F(LiquidShaderGlTest, EmptyColourFillsTheRestAndNoRampDrawsNoLiquid) {
    material->SetColor("_EmptyColor", {0, 1, 0, 1});
    AddBody(300, Ramp(64));
    AddBody(780, nullptr);
    const engine::Image image = Frame();
    EXPECT_TRUE(ColorNear(PixelAt(image, {360, SurfaceY(64) - 8}), kRed));
    EXPECT_TRUE(ColorNear(PixelAt(image, {360, SurfaceY(64) + 8}), kGreen));
    EXPECT_TRUE(ColorNear(PixelAt(image, {150, 400}), kBackground)) << "outside the mask";
    for (const float y : {kBottom + 10, SurfaceY(64), kTop - 10}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(ColorNear(PixelAt(image, {840, y}), kGreen));
    }
}

// The ramp's texel count comes with it in the block, and it is what the shader goes by: a ramp given
// without its count draws no liquid, as no ramp does.
TEST_F(LiquidShaderGlTest, TheRampIsReadByTheCountGivenWithIt) {
    AddBody(300, Ramp(64));
    engine::SpriteRenderer& uncounted = AddBody(780, Ramp(64));
    engine::PropertyBlock block;
    uncounted.GetPropertyBlock(block);
    block.SetFloat("_ColorTexTexels", 0.0f);
    uncounted.SetPropertyBlock(block);
    const engine::Image image = Frame();
    const float surface = SurfaceY(64);
    struct Case {
        const char* what;
        engine::Vec2 at;
        Color32 expected;
    };
    const std::vector<Case> cases = {
        {"counted, the bottom", {360, kBottom + 10}, kRed},
        {"counted, just below the surface", {360, surface - 8}, kRed},
        {"counted, just above the surface", {360, surface + 8}, kBackground},
        {"uncounted, the bottom", {840, kBottom + 10}, kBackground},
        {"uncounted, below the surface", {840, surface - 8}, kBackground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ColorNear(PixelAt(image, c.at), c.expected));
    }
}

TEST_F(LiquidShaderGlTest, SurfaceStaysLevelWhenTheBottleTurns) {
    // The ramp runs along world height, not along the picture: the turned body is cut level.
    AddBody(540, Ramp(64), 12);
    const engine::Image image = Frame();
    const float surface = SurfaceY(64);
    for (const float x : {470.0f, 540.0f, 610.0f}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(ColorNear(PixelAt(image, {x, surface - 8}), kRed));
        EXPECT_TRUE(ColorNear(PixelAt(image, {x, surface + 8}), kBackground));
    }
}

TEST_F(LiquidShaderGlTest, OneMaterialDrawsEachBottleFromItsOwnBlock) {
    AddBody(300, Ramp(32));
    AddBody(780, Ramp(96, 96));
    const engine::Image image = Frame();
    const float middle = SurfaceY(64);
    EXPECT_TRUE(ColorNear(PixelAt(image, {360, SurfaceY(32) - 8}), kRed));
    EXPECT_TRUE(ColorNear(PixelAt(image, {360, middle}), kBackground));
    EXPECT_TRUE(ColorNear(PixelAt(image, {840, middle}), kGreen));
    EXPECT_TRUE(ColorNear(PixelAt(image, {840, SurfaceY(96) + 8}), kBackground));
}

TEST_F(LiquidShaderGlTest, WaveRipplesOnlyTheTopAndMovesWithSeedAndTime) {
    // Green up to texel 40, red up to 64: the layer boundary must stay straight while the top waves.
    AddBody(540, Ramp(64, 40));
    const std::vector<int> still = SurfaceProfile(Frame());
    ASSERT_FALSE(still.empty());
    EXPECT_EQ(std::set<int>(still.begin(), still.end()).size(), 1u) << "no wave when _WavePercent is 0";

    ResetScene();
    AddBody(540, Ramp(64, 40), 0, 1, 3.0f);
    const engine::Image waving = Frame();
    const std::vector<int> profile = SurfaceProfile(waving);
    const auto [low, high] = std::minmax_element(profile.begin(), profile.end());
    EXPECT_GE(*high - *low, 2) << "the top ripples";
    EXPECT_LE(*high - *low, 12) << "gently";
    // Around the straight surface, not above or below it.
    EXPECT_LE(*low, still.front());
    EXPECT_GE(*high, still.front());
    const std::vector<int> boundary = SurfaceProfile(waving, kGreen);
    EXPECT_EQ(std::set<int>(boundary.begin(), boundary.end()).size(), 1u) << "layers below stay level";

    // Game time moves the wave; so does another bottle's seed.
    scene->Step(0.25f);
    EXPECT_NE(SurfaceProfile(Frame()), profile);
    ResetScene();
    AddBody(540, Ramp(64, 40), 0, 1, 7.5f);
    EXPECT_NE(SurfaceProfile(Frame()), profile);
}

TEST_F(LiquidShaderGlTest, TimeSetOnTheMaterialOverridesTheFrameClock) {
    material->SetFloat("_Time", 2.0f);
    AddBody(540, Ramp(64), 0, 1, 3.0f);
    const std::vector<int> first = SurfaceProfile(Frame());
    scene->Step(0.25f);
    EXPECT_EQ(SurfaceProfile(Frame()), first);
}

} // namespace
