// Draws for real with OpenGL ES (offscreen) and checks the pixels that come back.

#include "GlSceneTest.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

#include <GLES3/gl3.h>
#include <utility>
#include <vector>

namespace {

using decant::test::ColorNear;
using engine::Color32;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
// This must match the background colour ResetScene gives the camera. Where a test expects blue, a
// blue texel and an undrawn pixel look the same.
constexpr Color32 kBackground = kBlue;

class GlesRenderTest : public decant::test::GlSceneTest {};

// The square covers x 200 to 400 and y 400 to 600. The samples lie 10 design pixels inside two
// opposite corners and 20 outside the top and left edges, so a shift or a wrong scale of more than
// a few window pixels shows.
TEST_F(GlesRenderTest, SpriteOfKnownColourIsDrawnWhereItIsAndNowhereElse) {
    AddSquare("red", {1, 0, 0, 1}, {300, 500}, 200);
    const engine::Image image = Frame();

    ASSERT_EQ(image.Width(), decant::test::kTestWindowSize.width);
    ASSERT_EQ(image.Height(), decant::test::kTestWindowSize.height);
    EXPECT_TRUE(ColorNear(PixelAt(image, {300, 500}), kRed));
    EXPECT_TRUE(ColorNear(PixelAt(image, {210, 410}), kRed)); // just inside the lower-left corner
    EXPECT_TRUE(ColorNear(PixelAt(image, {390, 590}), kRed)); // just inside the upper-right corner
    EXPECT_TRUE(ColorNear(PixelAt(image, {300, 620}), kBackground));
    EXPECT_TRUE(ColorNear(PixelAt(image, {180, 500}), kBackground));
    EXPECT_TRUE(ColorNear(PixelAt(image, {900, 1700}), kBackground));
    // Upside down, the square would cover y 1320 to 1520, which takes in this point.
    EXPECT_TRUE(ColorNear(PixelAt(image, {300, 1500}), kBackground)); // y up: not mirrored to the top
}

// Sorting layer is compared first, then sorting order, then age. Red spans x 250 to 550 and green
// 400 to 700, so x 475 is the middle of the overlap, while 300 and 650 belong to one square each
// and show that both were drawn.
TEST_F(GlesRenderTest, OfTwoOverlappingSpritesTheLaterInDrawingOrderIsOnTop) {
    struct Case {
        const char* name;
        int redLayer, redOrder, greenLayer, greenOrder;
        Color32 onTop;
    };
    const std::vector<Case> cases = {
        {"higher order wins", 0, 5, 0, 2, kRed},
        {"higher order wins, other way", 0, 1, 0, 2, kGreen},
        {"same order: created later wins", 0, 3, 0, 3, kGreen},
        {"higher sorting layer beats order", 1, -100, 0, 100, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs squares of its own: those of the case before would still be drawn, and
        // creation order, which decides the tie, would no longer be red first.
        ResetScene();
        auto& red = AddSquare("red", {1, 0, 0, 1}, {400, 800}, 300); // created first
        red.SetSortingLayer(c.redLayer);
        red.SetSortingOrder(c.redOrder);
        auto& green = AddSquare("green", {0, 1, 0, 1}, {550, 800}, 300);
        green.SetSortingLayer(c.greenLayer);
        green.SetSortingOrder(c.greenOrder);
        const engine::Image image = Frame();
        EXPECT_TRUE(ColorNear(PixelAt(image, {475, 800}), c.onTop)); // the overlap
        EXPECT_TRUE(ColorNear(PixelAt(image, {300, 800}), kRed));
        EXPECT_TRUE(ColorNear(PixelAt(image, {650, 800}), kGreen));
    }
}

// White at half alpha over blue gives 0.5 * 255, about 128, in red and green and leaves blue at
// 255. Blending the alpha channel by the same factors would give 0.5 * 0.5 + 0.5 * 1 = 0.75, about
// 191, so the expected 255 also checks that alpha is treated apart from colour.
TEST_F(GlesRenderTest, TranslucentSpriteBlendsWithStraightAlpha) {
    AddSquare("half white", {1, 1, 1, 0.5f}, {540, 960}, 400);
    const engine::Image image = Frame();
    // 0.5 * white + 0.5 * blue; the frame stays opaque.
    EXPECT_TRUE(ColorNear(PixelAt(image, {540, 960}), {128, 128, 255, 255}, 3));
}

// Three ways to keep a renderer out of the picture, each on a red square of its own. The green
// square passes all three conditions and shows that the frame was drawn at all, as an empty frame
// would satisfy the other checks.
TEST_F(GlesRenderTest, DisabledAndInactiveRenderersAndCulledLayersAreNotDrawn) {
    AddSquare("disabled", {1, 0, 0, 1}, {200, 300}, 100).SetEnabled(false);
    AddSquare("inactive", {1, 0, 0, 1}, {400, 300}, 100).gameObject().SetActive(false);
    auto& culled = AddSquare("culled", {1, 0, 0, 1}, {600, 300}, 100);
    culled.gameObject().SetLayer(5);
    // The mask has one bit per layer; clearing bit 5 hides layer 5 and leaves the other layers
    // visible.
    camera->SetCullingMask(engine::Camera::kEverything & ~(1u << 5));
    AddSquare("drawn", {0, 1, 0, 1}, {800, 300}, 100);
    const engine::Image image = Frame();
    EXPECT_TRUE(ColorNear(PixelAt(image, {200, 300}), kBackground));
    EXPECT_TRUE(ColorNear(PixelAt(image, {400, 300}), kBackground));
    EXPECT_TRUE(ColorNear(PixelAt(image, {600, 300}), kBackground));
    EXPECT_TRUE(ColorNear(PixelAt(image, {800, 300}), kGreen));
}

TEST_F(GlesRenderTest, PointFilteredColourRampShowsEachTexelAsABand) {
    // A 1 x 4 ramp, bottom texel first, stretched over 400 design pixels: 100 per texel.
    auto ramp = std::make_shared<engine::Texture2D>(1, 4, "ramp");
    ramp->SetFilter(engine::FilterMode::Point);
    const std::vector<Color32> texels = {kRed, kGreen, kBlue, kWhite};
    ASSERT_TRUE(ramp->SetPixels32(texels));
    ramp->Apply();
    auto& object = scene->CreateGameObject("ramp");
    object.transform().SetPosition({540, 1000, 0});
    object.transform().SetLocalScale({100, 100, 1});
    object.AddComponent<engine::SpriteRenderer>().SetSprite(engine::Sprite::Create(ramp, 1.0f));

    const engine::Image image = Frame();
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(band);
        // The ramp is 4 units high at scale 100 and centred on y 1000, so it runs from 800 to
        // 1200. Band 1, for example, starts at 900 and is sampled at 906 and 994, close to both
        // borders, where any blending with a neighbour would break the exact match.
        const float bottom = 800.0f + 100.0f * static_cast<float>(band);
        EXPECT_TRUE(ColorNear(PixelAt(image, {540, bottom + 6}), texels[static_cast<std::size_t>(band)], 0));
        EXPECT_TRUE(ColorNear(PixelAt(image, {540, bottom + 94}), texels[static_cast<std::size_t>(band)], 0));
    }

    // Bilinear filtering blends neighbouring texels across the band border.
    ramp->SetFilter(engine::FilterMode::Bilinear);
    // The sample lies 1.02 texels up the ramp, between the centres of red at 0.5 and green at 1.5.
    // Blending gives red a weight of 0.48, about 122, and green 0.52, about 133, whereas point
    // filtering would give 0 and 255. The new filter takes effect without another Apply.
    const Color32 border = PixelAt(Frame(), {540, 902});
    EXPECT_GT(border.r, 40);
    EXPECT_GT(border.g, 40);
    EXPECT_LT(border.r, 215);
    EXPECT_LT(border.g, 215);
}

// SetPixel changes the texture's own copy of the texels, and Apply releases the change to the
// device. The upload counts belong to the latest frame alone: 1 when the texture is first drawn, 0
// when nothing changed, and 1 again after the second Apply.
TEST_F(GlesRenderTest, TexelChangesShowOnlyAfterApply) {
    auto texture = std::make_shared<engine::Texture2D>(1, 1, "changing");
    texture->SetPixel(0, 0, kRed);
    texture->Apply();
    auto& object = scene->CreateGameObject("square");
    object.transform().SetPosition({540, 960, 0});
    object.transform().SetLocalScale({200, 200, 1});
    object.AddComponent<engine::SpriteRenderer>().SetSprite(engine::Sprite::Create(texture, 1.0f));

    EXPECT_TRUE(ColorNear(PixelAt(Frame(), {540, 960}), kRed));
    EXPECT_EQ(backend->Stats().textureUploads, 1);
    EXPECT_TRUE(ColorNear(PixelAt(Frame(), {540, 960}), kRed));
    EXPECT_EQ(backend->Stats().textureUploads, 0);

    texture->SetPixel(0, 0, kGreen);
    // The edit is pending at this point, so the frame still shows the texels of the last Apply.
    EXPECT_TRUE(ColorNear(PixelAt(Frame(), {540, 960}), kRed));
    texture->Apply();
    EXPECT_TRUE(ColorNear(PixelAt(Frame(), {540, 960}), kGreen));
    EXPECT_EQ(backend->Stats().textureUploads, 1);
}

// The picture covers x 440 to 640 and y 860 to 1060, and the sample is the middle of its
// bottom-left quarter. Each combination of flips brings a different texel there: flipX the
// bottom-right one, flipY the top-left one, both the top-right one. The object itself does not
// move.
TEST_F(GlesRenderTest, FlipMirrorsThePictureInPlace) {
    auto texture = std::make_shared<engine::Texture2D>(2, 2, "quarters");
    // Red bottom-left, green bottom-right, blue top-left, white top-right.
    ASSERT_TRUE(texture->SetPixels32(std::vector<Color32>{kRed, kGreen, kBlue, kWhite}));
    texture->SetFilter(engine::FilterMode::Point);
    texture->Apply();
    auto& object = scene->CreateGameObject("flipped");
    object.transform().SetPosition({540, 960, 0});
    object.transform().SetLocalScale({100, 100, 1});
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::Sprite::Create(texture, 1.0f)); // 200 x 200 design pixels

    struct Case {
        bool flipX, flipY;
        Color32 bottomLeft;
    };
    for (const Case& c : {Case{false, false, kRed}, Case{true, false, kGreen}, Case{false, true, kBlue},
                          Case{true, true, kWhite}}) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        renderer.SetFlipX(c.flipX);
        renderer.SetFlipY(c.flipY);
        EXPECT_TRUE(ColorNear(PixelAt(Frame(), {490, 910}), c.bottomLeft, 0));
    }
}

// Each square has its own Sprite object, yet all use the same white texture and no material or
// block of their own, which is enough for one draw call. Differing positions and sorting orders do
// not split the run.
TEST_F(GlesRenderTest, SpritesSharingEverythingGoOutInOneDrawCall) {
    for (int i = 0; i < 500; ++i) {
        AddSquare("s" + std::to_string(i), {1, 0, 0, 1}, {static_cast<float>(i % 20) * 50 + 40, 100.0f + i},
                  20, i % 7);
    }
    Frame();
    EXPECT_EQ(backend->Stats().commands, 500);
    EXPECT_EQ(backend->Stats().drawCalls, 1);

    // A renderer with its own values in the middle of the order breaks the run in three.
    auto& odd = AddSquare("odd", {1, 0, 0, 1}, {540, 1500}, 20, 3);
    engine::PropertyBlock block;
    block.SetColor("_Color", {0, 1, 0, 1});
    odd.SetPropertyBlock(block);
    Frame();
    EXPECT_EQ(backend->Stats().drawCalls, 3);
}

// On screen the polygon has its corners at (140, 560), (940, 560) and (140, 1360), so its long
// edge is the line x + y = 1500. The first three samples add up to 1340, 1460 and 1460 and lie
// inside; the last two add up to 1620 and 1560 and lie outside.
TEST_F(GlesRenderTest, ASpritePolygonShowsTheQuadsTexelsWhereItLiesAndNothingElse) {
    auto texture = std::make_shared<engine::Texture2D>(2, 2, "quarters");
    // Red bottom-left, green bottom-right, blue top-left, white top-right.
    ASSERT_TRUE(texture->SetPixels32(std::vector<Color32>{kRed, kGreen, kBlue, kWhite}));
    texture->SetFilter(engine::FilterMode::Point);
    texture->Apply();
    auto& object = scene->CreateGameObject("cut");
    object.transform().SetPosition({540, 960, 0});
    object.transform().SetLocalScale({400, 400, 1});
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    const auto sprite = engine::Sprite::Create(texture, 1.0f); // 800 x 800 design pixels, -1..1 local
    renderer.SetSprite(sprite);
    // The lower-left half of the quad, below its diagonal.
    ASSERT_TRUE(sprite->SetPolygon({{-1, -1}, {1, -1}, {-1, 1}}, {0, 1, 2}));

    struct Case {
        bool flipX;
        Color32 bottomLeft, bottomRight, topLeft;
    };
    for (const Case& c : {Case{false, kRed, kGreen, kBlue}, Case{true, kGreen, kRed, kWhite}}) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX);
        // Flipping mirrors the texels but leaves the outline where it is: the same three points
        // stay covered and show the colours of the other column, and the area above the diagonal
        // stays empty.
        renderer.SetFlipX(c.flipX);
        const engine::Image image = Frame();
        EXPECT_TRUE(ColorNear(PixelAt(image, {460, 880}), c.bottomLeft, 0));
        EXPECT_TRUE(ColorNear(PixelAt(image, {580, 880}), c.bottomRight, 0));
        EXPECT_TRUE(ColorNear(PixelAt(image, {460, 1000}), c.topLeft, 0));
        // Above the diagonal the quad would show its top-right texel; the polygon shows nothing.
        EXPECT_TRUE(ColorNear(PixelAt(image, {600, 1020}), kBackground, 0));
        EXPECT_TRUE(ColorNear(PixelAt(image, {520, 1040}), kBackground, 0));
    }

    // Without a polygon the sprite is drawn as its full quad again, so the point that was empty
    // now shows the top-right texel.
    sprite->ClearPolygon();
    renderer.SetFlipX(false);
    EXPECT_TRUE(ColorNear(PixelAt(Frame(), {600, 1020}), kWhite, 0));
}

// A polygon is worth its extra vertices only from a certain size on screen, so the backend picks
// the quad or the polygon for each sprite by its pixel area. Both kinds must still fit in one draw
// call.
TEST_F(GlesRenderTest, QuadsAndPolygonsShareADrawCallAndSmallSpritesDrawTheirQuad) {
    // A diamond inside the square: a polygon that leaves the square's corners out.
    const auto diamond = engine::Sprite::Create(white, 1.0f);
    ASSERT_TRUE(diamond->SetPolygon({{0, -0.5f}, {0.5f, 0}, {0, 0.5f}, {-0.5f, 0}}, {0, 1, 2, 0, 2, 3}));
    for (int i = 0; i < 40; ++i) {
        auto& square = AddSquare("s" + std::to_string(i), {1, 0, 0, 1}, {100.0f + 20 * i, 300}, 16);
        if (i % 3 == 0) square.SetSprite(diamond);
    }
    // 800 design pixels across: 200 x 200 of the test window's pixels, enough to be worth a polygon.
    AddSquare("large", {1, 0, 0, 1}, {540, 1200}, 800).SetSprite(diamond);
    const engine::Image image = Frame();
    EXPECT_EQ(backend->Stats().drawCalls, 1);
    // Of the sprites that have a polygon, the large one alone is drawn with it; the small ones,
    // every third in the row, fall back to their quads.
    EXPECT_EQ(backend->Stats().spritePolygons, 1);
    const float pixels = 200.0f * 200.0f;
    ASSERT_GE(pixels, engine::GlesRenderBackend::kMinPolygonPixels);
    // A small square is 16 design pixels wide, which is 4 pixels of the test window. Together with
    // the check above, this pins the limit between the two sizes, so the counts would not silently
    // lose their meaning if it were changed.
    ASSERT_LT(4.0f * 4.0f, engine::GlesRenderBackend::kMinPolygonPixels);
    // The large diamond leaves its square's corners to the background; a small one draws its quad.
    EXPECT_TRUE(ColorNear(PixelAt(image, {540, 1200}), kRed));
    // This point is 360 left of and 360 below the centre: inside the 800 wide square, but 360 +
    // 360 is more than the 400 the diamond reaches.
    EXPECT_TRUE(ColorNear(PixelAt(image, {180, 840}), kBackground));
    // The first small sprite has the diamond and is centred on (100, 300). The point is 6 off in
    // both directions, within the quad's 8 but outside the diamond, as 6 + 6 is more than 8, so
    // red here means that the quad was drawn.
    EXPECT_TRUE(ColorNear(PixelAt(image, {94, 294}), kRed));
}

TEST_F(GlesRenderTest, AnOpaqueSpritePolygonDoesNotTakeThePlaceOfTheClear) {
    // Opaque and over the whole area as a quad, but its polygon leaves the corners to the clear.
    auto material = shaders.CreateMaterial("sprite", "opaque");
    ASSERT_TRUE(material);
    material->SetBlend(engine::BlendMode::Opaque);
    auto& cover = AddSquare("cover", {1, 0, 0, 1}, {540, 960}, 4000);
    cover.SetSharedMaterial(material);
    const auto diamond = engine::Sprite::Create(white, 1.0f);
    // At scale 4000 the diamond reaches 400 design pixels from the centre, while the quad around
    // it would cover the whole design screen. Judging by the quad would drop the clear and leave
    // the corners without a background.
    ASSERT_TRUE(diamond->SetPolygon({{0, -0.1f}, {0.1f, 0}, {0, 0.1f}, {-0.1f, 0}}, {0, 1, 2, 0, 2, 3}));
    cover.SetSprite(diamond);
    const engine::Image image = Frame();
    EXPECT_EQ(backend->Stats().clears, 1);
    EXPECT_TRUE(ColorNear(PixelAt(image, {540, 960}), kRed));
    EXPECT_TRUE(ColorNear(PixelAt(image, {20, 20}), kBackground));
}

TEST_F(GlesRenderTest, PropertyBlockOverridesTheSharedMaterialForOneRendererOnly) {
    auto material = shaders.CreateMaterial("sprite", "shared");
    ASSERT_NE(material, nullptr);
    auto& left = AddSquare("left", {1, 1, 1, 1}, {300, 960}, 200);
    auto& right = AddSquare("right", {1, 1, 1, 1}, {700, 960}, 200);
    left.SetSharedMaterial(material);
    right.SetSharedMaterial(material);

    engine::PropertyBlock block;
    // Reading the block first, changing it and setting it back keeps values it may already hold,
    // since SetPropertyBlock hands over a whole block.
    left.GetPropertyBlock(block);
    block.SetColor("_Color", {1, 0, 0, 1});
    left.SetPropertyBlock(block);

    engine::Image image = Frame();
    EXPECT_TRUE(ColorNear(PixelAt(image, {300, 960}), kRed));
    EXPECT_TRUE(ColorNear(PixelAt(image, {700, 960}), kWhite)); // unset _Color reads as white
    // The override lives in the renderer's block and is not written into the material, which the
    // right square also uses.
    EXPECT_FALSE(material->HasProperty("_Color"));

    // A change to the material reaches the renderers that share it, except where a block sets the
    // same property: the right square turns green and the left one stays red.
    material->SetColor("_Color", {0, 1, 0, 1});
    image = Frame();
    EXPECT_TRUE(ColorNear(PixelAt(image, {300, 960}), kRed));
    EXPECT_TRUE(ColorNear(PixelAt(image, {700, 960}), kGreen));

    // An empty block takes the override away, and the left square falls back to the material's
    // green.
    left.SetPropertyBlock(engine::PropertyBlock{});
    EXPECT_TRUE(ColorNear(PixelAt(Frame(), {300, 960}), kGreen));
}

TEST_F(GlesRenderTest, PropertyBlockTextureReplacesTheMaterialTexture) {
    auto material = shaders.CreateMaterial("sprite", "textured");
    ASSERT_NE(material, nullptr);
    auto greenTexture = std::make_shared<engine::Texture2D>(1, 1, "green");
    greenTexture->SetPixel(0, 0, kGreen);
    greenTexture->Apply();
    auto mesh = std::make_shared<engine::Mesh>("quad");
    // The object is not scaled, so the vertices are in design pixels: a square 200 wide around the
    // object's position. No vertex colours are set, and the mesh is then drawn as if they were
    // white.
    mesh->SetVertices({{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}});
    mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->SetTriangles({0, 1, 2, 2, 3, 0});
    auto& object = scene->CreateGameObject("mesh");
    object.transform().SetPosition({540, 960, 0});
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(mesh);
    renderer.SetSharedMaterial(material);

    EXPECT_TRUE(ColorNear(PixelAt(Frame(), {540, 960}), kWhite)); // no texture anywhere: a white texel
    // The material gets a white texture, which looks the same as having none. Green can therefore
    // come from the block alone.
    material->SetTexture("_MainTex", white);
    engine::PropertyBlock block;
    block.SetTexture("_MainTex", greenTexture);
    renderer.SetPropertyBlock(block);
    EXPECT_TRUE(ColorNear(PixelAt(Frame(), {540, 960}), kGreen));
}

TEST_F(GlesRenderTest, WrapModeRepeatsOrClampsBeyondTheTexture) {
    auto texture = std::make_shared<engine::Texture2D>(2, 1, "pair");
    ASSERT_TRUE(texture->SetPixels32(std::vector<Color32>{kRed, kGreen}));
    texture->SetFilter(engine::FilterMode::Point);
    texture->Apply();
    auto material = shaders.CreateMaterial("sprite", "wrapped");
    ASSERT_NE(material, nullptr);
    material->SetTexture("_MainTex", texture);
    // 400 design pixels wide with u from 0 to 2: each texel would cover 100 pixels if repeated.
    auto mesh = std::make_shared<engine::Mesh>("wide quad");
    mesh->SetVertices({{340, 900, 0}, {740, 900, 0}, {740, 1000, 0}, {340, 1000, 0}});
    mesh->SetUVs({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    mesh->SetTriangles({0, 1, 2, 2, 3, 0});
    auto& renderer = scene->CreateGameObject("mesh").AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(mesh);
    renderer.SetSharedMaterial(material);

    struct Case {
        engine::WrapMode wrap;
        std::vector<Color32> bands;
    };
    for (const Case& c : {Case{engine::WrapMode::Repeat, {kRed, kGreen, kRed, kGreen}},
                          Case{engine::WrapMode::Clamp, {kRed, kGreen, kGreen, kGreen}}}) {
        SCOPED_TRACE(c.wrap == engine::WrapMode::Repeat ? "repeat" : "clamp");
        texture->SetWrap(c.wrap);
        const engine::Image image = Frame();
        for (std::size_t band = 0; band < 4; ++band) {
            // The samples are the middles of four 100 wide bands, at u 0.25, 0.75, 1.25 and 1.75.
            // Repeat takes 1.25 back to 0.25, the red texel; Clamp holds everything past 1 at the
            // last texel, green.
            EXPECT_TRUE(ColorNear(PixelAt(image, {390.0f + 100.0f * static_cast<float>(band), 950}),
                                  c.bands[band], 0));
        }
    }
}

TEST_F(GlesRenderTest, TextureGoesFromTheDeviceWithTheAsset) {
    auto texture = std::make_shared<engine::Texture2D>(1, 1, "short-lived");
    texture->SetPixel(0, 0, kRed);
    texture->Apply();
    auto& renderer = AddSquare("square", {1, 1, 1, 1}, {540, 960}, 100);
    // This replaces the white sprite from AddSquare before the first frame, so the short-lived
    // texture is the one that gets drawn and bound.
    renderer.SetSprite(engine::Sprite::Create(texture, 1.0f));
    Frame();
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name); // the only texture drawn is left bound
    ASSERT_NE(name, 0);
    ASSERT_EQ(glIsTexture(static_cast<GLuint>(name)), GL_TRUE);

    // The sprite goes first and then the test's own pointer, so that nothing here keeps the
    // texture alive. The next frame has nothing to draw with a texture, so the old name can be
    // checked without a new texture having taken it.
    renderer.SetSprite(nullptr);
    texture.reset();
    Frame();
    EXPECT_EQ(glIsTexture(static_cast<GLuint>(name)), GL_FALSE);
}

// The upload count is 1 for the first frame, 0 while the mesh stays as it is, and 1 again after an
// edit.
TEST_F(GlesRenderTest, DynamicMeshIsUploadedOnlyWhenItChanges) {
    auto mesh = std::make_shared<engine::Mesh>("strip");
    mesh->MarkDynamic();
    const auto square = [](float x) {
        return std::vector<engine::Vec3>{{x, 800, 0}, {x + 200, 800, 0}, {x + 200, 1000, 0}, {x, 1000, 0}};
    };
    mesh->SetVertices(square(100));
    mesh->SetColors({{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}});
    mesh->SetTriangles({0, 1, 2, 2, 3, 0});
    auto& renderer = scene->CreateGameObject("mesh").AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(mesh);

    engine::Image image = Frame();
    EXPECT_TRUE(ColorNear(PixelAt(image, {200, 900}), kRed));
    EXPECT_EQ(backend->Stats().meshUploads, 1);

    image = Frame();
    EXPECT_EQ(backend->Stats().meshUploads, 0);

    // Vertices are moved in place and the edit is announced once, after the loop, which leads to a
    // single upload. The square goes from x 100 to 300 over to 600 to 800, so one sample empties
    // and the other fills.
    for (engine::Vec3& v : mesh->MutableVertices())
        v.x += 500;
    mesh->MarkChanged();
    image = Frame();
    EXPECT_EQ(backend->Stats().meshUploads, 1);
    EXPECT_TRUE(ColorNear(PixelAt(image, {200, 900}), kBackground));
    EXPECT_TRUE(ColorNear(PixelAt(image, {700, 900}), kRed));
}

TEST_F(GlesRenderTest, BrokenMeshIsLoggedAndSkipped) {
    engine::CapturingLogSink log;
    auto mesh = std::make_shared<engine::Mesh>("broken");
    mesh->SetVertices({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}});
    // Three vertices allow the indices 0 to 2, so 7 points past the end. The backend has to notice
    // this before drawing, leave out the whole mesh and go on with the green square.
    mesh->SetTriangles({0, 1, 7});
    scene->CreateGameObject("mesh").AddComponent<engine::MeshRenderer>().SetMesh(mesh);
    AddSquare("after", {0, 1, 0, 1}, {540, 960}, 100);

    const engine::Image image = Frame();
    EXPECT_TRUE(log.ContainsText("Mesh 'broken' is not drawn: index 7 is past the last of 3 vertices"));
    EXPECT_EQ(backend->Stats().skipped, 1);
    EXPECT_TRUE(ColorNear(PixelAt(image, {540, 960}), kGreen));
    Frame();
    EXPECT_EQ(log.Lines().size(), 1u); // once per mesh version, not every frame
}

// The vertex shader uses an undeclared name, while the fragment shader compiles, so the failure
// gives exactly one log line.
TEST_F(GlesRenderTest, ShaderThatDoesNotCompileIsLoggedOnceAndSkipped) {
    engine::CapturingLogSink log;
    auto broken =
        std::make_shared<engine::Shader>("broken", "#version 300 es\nvoid main() { gl_Position = oops; }\n",
                                         "#version 300 es\nvoid main() {}\n");
    auto& square = AddSquare("square", {1, 0, 0, 1}, {540, 960}, 100);
    square.SetSharedMaterial(std::make_shared<engine::Material>(broken));
    const engine::Image image = Frame();
    EXPECT_TRUE(ColorNear(PixelAt(image, {540, 960}), kBackground));
    EXPECT_TRUE(log.ContainsText("Shader 'broken' (vertex) does not compile"));
    Frame();
    EXPECT_EQ(log.Lines().size(), 1u);
    // The count is that of the second frame: the square is still skipped each time, though the
    // message is not repeated.
    EXPECT_EQ(backend->Stats().skipped, 1);
}

// When an opaque mesh writes every pixel, clearing first is wasted work. The backend needs both
// conditions: bounds that cover the game area and the mark that the mesh has no gaps within them.
// With half a side of 1100 the grid spans x -560 to 1640 and y -140 to 2060; with 500 it spans 40
// to 1040 and 460 to 1460 and misses the corners.
TEST_F(GlesRenderTest, AnOpaqueMeshThatFillsItsBoundsOverTheWholeGameAreaTakesThePlaceOfItsClear) {
    struct Case {
        const char* name;
        bool marked;
        float half; // of the grid's side, in design pixels
        int clears;
        Color32 corner;
    };
    const std::vector<Case> cases = {
        {"marked, covering", true, 1100, 0, kRed},
        {"not marked", false, 1100, 1, kRed},
        {"marked, the corners left out", true, 500, 1, kBackground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScene();
        auto material = shaders.CreateMaterial("color");
        ASSERT_NE(material, nullptr);
        material->SetBlend(engine::BlendMode::Opaque);
        // A 2 x 2 grid, as the background is drawn.
        auto mesh = std::make_shared<engine::Mesh>("grid");
        std::vector<engine::Vec3> points;
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i)
                points.push_back({static_cast<float>(i - 1) * c.half, static_cast<float>(j - 1) * c.half, 0});
        mesh->SetVertices(std::move(points));
        mesh->SetColors(std::vector<engine::Color>(9, {1, 0, 0, 1}));
        std::vector<std::uint32_t> indices;
        for (std::uint32_t j = 0; j < 2; ++j) {
            for (std::uint32_t i = 0; i < 2; ++i) {
                // Rows have 3 points, so a + 3 is the point above a. The first cell gives the
                // triangles 0, 1, 4 and 4, 3, 0.
                const std::uint32_t a = j * 3 + i;
                indices.insert(indices.end(), {a, a + 1, a + 4, a + 4, a + 3, a});
            }
        }
        mesh->SetTriangles(std::move(indices));
        // The unmarked case draws the same picture but keeps its clear, as the backend does not
        // work out by itself whether the triangles leave gaps.
        if (c.marked) mesh->MarkFillsBounds();
        auto& object = scene->CreateGameObject("grid");
        object.transform().SetPosition({540, 960, 0});
        auto& renderer = object.AddComponent<engine::MeshRenderer>();
        renderer.SetMesh(mesh);
        renderer.SetSharedMaterial(material);
        const engine::Image image = Frame();
        EXPECT_EQ(backend->Stats().clears, c.clears);
        EXPECT_TRUE(ColorNear(PixelAt(image, {1, 1}), c.corner));
        EXPECT_TRUE(ColorNear(PixelAt(image, {540, 960}), kRed));
    }
}

// The clear may go only if the sprite's material is opaque, its turned shape covers the whole
// area, and it is really drawn. Each case with a clear breaks one of these conditions. The blended
// one is solid red on screen and still clears, because the blend mode decides and not the colour's
// alpha.
TEST_F(GlesRenderTest, AnOpaqueSpriteOverTheWholeGameAreaTakesThePlaceOfItsClear) {
    // The design screen is 1080 x 1920 and the window a quarter of it: a pixel is 4 design pixels.
    struct Case {
        const char* name;
        engine::BlendMode blend;
        engine::Vec3 centre;
        // With the centre at x 1006, a size of 2000 puts the left edge at x 6. The first column of
        // pixels spans 0 to 4 and stays uncovered, so even one missing column must bring the clear
        // back.
        float size;
        // Turned by 45 degrees, a square reaches half its diagonal: 1556 for size 2200 and 1414
        // for 2000. A screen corner is 540 + 960 = 1500 away when measured along both axes, so the
        // larger square covers it and the smaller one does not.
        float degrees;
        int clears;
        Color32 corner; // the bottom-left pixel
    };
    // The covering cases come first, so a stale picture would show in the ones after.
    const std::vector<Case> cases = {
        {"opaque, covering", engine::BlendMode::Opaque, {540, 960, 0}, 2000, 0, 0, kRed},
        {"opaque, turned and still covering", engine::BlendMode::Opaque, {540, 960, 0}, 2200, 45, 0, kRed},
        {"blended", engine::BlendMode::Alpha, {540, 960, 0}, 2000, 0, 1, kRed},
        {"opaque, the left column of pixels left out",
         engine::BlendMode::Opaque,
         {1006, 960, 0},
         2000,
         0,
         1,
         kBackground},
        {"opaque, turned so the corners are left out",
         engine::BlendMode::Opaque,
         {540, 960, 0},
         2000,
         45,
         1,
         kBackground},
        {"opaque, beyond the far plane",
         engine::BlendMode::Opaque,
         {540, 960, 2000},
         2000,
         0,
         1,
         kBackground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScene();
        auto material = shaders.CreateMaterial("sprite");
        ASSERT_NE(material, nullptr);
        material->SetBlend(c.blend);
        auto& cover = AddSquare("cover", {1, 0, 0, 1}, {c.centre.x, c.centre.y}, c.size);
        // AddSquare places objects at z 0, so the position is set again to bring in the case's
        // depth. At z 2000 the cover is cut off by the far plane and draws nothing.
        cover.transform().SetPosition(c.centre);
        cover.transform().SetEulerAngles({0, 0, c.degrees});
        cover.SetSharedMaterial(material);
        // A later sprite must still appear over the cover, whether or not the cover replaced the
        // clear.
        AddSquare("on top", {0, 1, 0, 1}, {540, 960}, 100, 1);
        const engine::Image image = Frame();
        EXPECT_EQ(backend->Stats().clears, c.clears);
        EXPECT_TRUE(ColorNear(PixelAt(image, {1, 1}), c.corner));
        EXPECT_TRUE(ColorNear(PixelAt(image, {540, 960}), kGreen));
        const Color32 above = c.centre.z == 0 ? kRed : kBackground;
        EXPECT_TRUE(ColorNear(PixelAt(image, {540, 1500}), above));
    }
}

TEST_F(GlesRenderTest, TheFrameHasColourAndAlphaButNoDepthOrStencil) {
    // Nothing tests depth or masks with a stencil, and clearing a packed depth-stencil surface costs
    // several colour clears.
    struct Case {
        const char* name;
        GLenum query;
        GLint bits;
    };
    const std::vector<Case> cases = {
        {"red", GL_RED_BITS, 8},
        {"alpha", GL_ALPHA_BITS, 8},
        {"depth", GL_DEPTH_BITS, 0},
        {"stencil", GL_STENCIL_BITS, 0},
    };
    window->MakeCurrent();
    // The bit counts are those of the bound framebuffer, so the window's own, number 0, is bound
    // on its current context first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A query that fails writes nothing; starting from -1 keeps it from passing as the 0
        // expected for depth and stencil.
        GLint bits = -1;
        glGetIntegerv(c.query, &bits);
        EXPECT_EQ(bits, c.bits);
    }
}

TEST_F(GlesRenderTest, TheGameAreaIsTheWholeWindowWhateverItsShapeWithNoBars) {
    // Wider and taller than the reference shape: the camera's view takes the window's shape, so the
    // background reaches every edge and the centre stays the centre. (The offscreen driver keeps the
    // surface it was made with, so the shapes stay inside the test window's first size.)
    for (const engine::ScreenSize size :
         {engine::ScreenSize{270, 270}, engine::ScreenSize{200, 480}, engine::ScreenSize{270, 120}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        window->SetSize(size);
        ASSERT_EQ(window->DrawableSize(), size);
        EXPECT_EQ(window->Viewport(), (engine::PixelRect{0, 0, size.width, size.height}));
        AddSquare("centre", {1, 0, 0, 1}, {540, 960}, 100);
        const engine::Image image = Frame();
        ASSERT_EQ(image.Width(), size.width);
        ASSERT_EQ(image.Height(), size.height);
        // The view keeps its height of 1920 design pixels, and its width follows the window: at
        // 270 x 120 it is 1920 * 270 / 120 = 4320 wide.
        EXPECT_FLOAT_EQ(camera->Aspect(), static_cast<float>(size.width) / static_cast<float>(size.height));
        // Pixels are read directly here, because PixelAt scales by the design screen's shape,
        // which these windows do not have.
        EXPECT_TRUE(ColorNear(image.GetPixel(size.width / 2, size.height / 2), kRed));
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{size.width - 1, 0},
                                   std::pair{0, size.height - 1}, std::pair{size.width - 1, size.height - 1}})
            EXPECT_TRUE(ColorNear(image.GetPixel(x, y), kBackground)) << "corner " << x << "," << y;
        // The next size starts without this square. The window's size is left as it is, since
        // SetUp sets it again for the next test.
        ResetScene();
    }
}

} // namespace
