// Textures, sprites, meshes and materials as plain objects, before any backend sees them.

#include "engine/core/Log.h"
#include "engine/image/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using engine::Color32;

// A refused upload must leave both the texels and the version as they were, so the version is
// noted after the good upload and compared after two bad ones.
TEST(Texture2DTest, WrongSizedTexelBuffersAreRefusedAndChangeNothing) {
    engine::Texture2D ramp(1, 128, "ramp");
    std::vector<Color32> texels(128, Color32{1, 2, 3, 4});
    ASSERT_TRUE(ramp.SetPixels32(texels));
    const auto version = ramp.PixelVersion();

    engine::CapturingLogSink log;
    EXPECT_FALSE(ramp.SetPixels32(std::vector<Color32>(127)));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "SetPixels32 on 'ramp' needs 128 texels for 1x128, got 127"));
    // One byte over the 128 * 4 = 512 needed: the size must match exactly, so surplus data is
    // refused as well as missing data.
    EXPECT_FALSE(ramp.SetPixelData(std::vector<std::uint8_t>(128 * 4 + 1)));
    EXPECT_TRUE(log.ContainsText("SetPixelData on 'ramp' needs 512 bytes"));
    EXPECT_EQ(ramp.GetPixel(0, 127), (Color32{1, 2, 3, 4}));
    EXPECT_EQ(ramp.PixelVersion(), version);
}

TEST(Texture2DTest, RawBytesAreRgbaBottomRowFirstAndApplyBumpsTheVersion) {
    engine::Texture2D texture(2, 1);
    const std::vector<std::uint8_t> bytes = {10, 20, 30, 40, 50, 60, 70, 80};
    ASSERT_TRUE(texture.SetPixelData(bytes));
    // Each texel takes four bytes, so the texel at x = 1 is read from bytes 4 to 7.
    EXPECT_EQ(texture.GetPixel(1, 0), (Color32{50, 60, 70, 80}));
    // RawPixels gives direct access to the stored texels, so the write is visible to GetPixel
    // before Apply is called.
    texture.RawPixels()[0] = {9, 9, 9, 9};
    EXPECT_EQ(texture.GetPixel(0, 0), (Color32{9, 9, 9, 9}));
    EXPECT_EQ(texture.GetPixel(5, 0), (Color32{0, 0, 0, 0})); // outside

    // Both counters are read after the writes above, so the differences below come from Apply and
    // SetFilter alone.
    const auto pixels = texture.PixelVersion();
    const auto sampler = texture.SamplerVersion();
    texture.Apply();
    EXPECT_EQ(texture.PixelVersion(), pixels + 1);
    texture.SetFilter(engine::FilterMode::Point);
    // Setting the filter it already has is not a change, so two calls raise the sampler version by
    // one. Pixel and sampler versions are counted separately.
    texture.SetFilter(engine::FilterMode::Point);
    EXPECT_EQ(texture.SamplerVersion(), sampler + 1);
}

TEST(SpriteTest, SizeIsPixelsOverPixelsPerUnitAroundThePivot) {
    auto texture = std::make_shared<engine::Texture2D>(256, 128);
    // The rectangle is x, y, width, height in texels, followed by the pivot as a fraction of that
    // rectangle and the pixels per unit. Here the width is 128 / 50 = 2.56 units, and the pivot at
    // a quarter puts the left edge at -0.25 * 2.56 = -0.64 and the right edge at 1.92.
    const auto sprite = engine::Sprite::Create(texture, {64, 0, 128, 100}, {0.25f, 0}, 50);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->Size().x, 2.56f);
    EXPECT_FLOAT_EQ(sprite->Size().y, 2.0f);
    EXPECT_FLOAT_EQ(sprite->LocalMin().x, -0.64f);
    EXPECT_FLOAT_EQ(sprite->LocalMax().x, 1.92f);
    EXPECT_FLOAT_EQ(sprite->LocalMin().y, 0.0f);
    EXPECT_FLOAT_EQ(sprite->LocalMax().y, 2.0f);
    // Texture coordinates are fractions of the whole texture, not of the sprite: 64 / 256 = 0.25
    // on the left and (64 + 128) / 256 = 0.75 on the right.
    EXPECT_FLOAT_EQ(sprite->UvMin().x, 0.25f);
    EXPECT_FLOAT_EQ(sprite->UvMax().x, 0.75f);
    EXPECT_FLOAT_EQ(sprite->UvMax().y, 100.0f / 128.0f);
}

TEST(SpriteTest, BadSpritesAreRefused) {
    auto texture = std::make_shared<engine::Texture2D>(16, 16, "small");
    engine::CapturingLogSink log;
    EXPECT_EQ(engine::Sprite::Create(nullptr), nullptr);
    // This rectangle ends at 8 + 9 = 17, one texel past the right edge of the 16-wide texture.
    EXPECT_EQ(engine::Sprite::Create(texture, {8, 8, 9, 8}), nullptr);
    EXPECT_TRUE(log.ContainsText("does not fit texture 'small' of 16x16"));
    EXPECT_EQ(engine::Sprite::Create(texture, {0, 0, 0, 8}), nullptr);
    EXPECT_EQ(engine::Sprite::Create(texture, {0, 0, 8, 8}, {0.5f, 0.5f}, 0.0f), nullptr);
    // Four refused calls, four lines: each refusal logs exactly once, including the one for a null
    // texture.
    EXPECT_EQ(log.Lines().size(), 4u);
}

TEST(SpriteTest, APolygonIsTexturedAsTheQuadAndBadOnesAreRefusedKeepingWhatWasThere) {
    auto texture = std::make_shared<engine::Texture2D>(256, 128, "sheet");
    const auto sprite = engine::Sprite::Create(texture, {64, 0, 128, 100}, {0.25f, 0}, 50);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Polygon(), nullptr);
    // Corners of the quad take the quad's coordinates; a point past it extends them linearly.
    ASSERT_TRUE(
        sprite->SetPolygon({{-0.64f, 0.0f}, {1.92f, 2.0f}, {0.64f, 1.0f}, {3.2f, 0.0f}}, {0, 1, 2, 0, 3, 1}));
    const engine::SpritePolygon* polygon = sprite->Polygon();
    ASSERT_NE(polygon, nullptr);
    ASSERT_EQ(polygon->uvs.size(), 4u);
    // u is 0.25 + (x + 0.64) / 2.56 * 0.5. At x = 0.64 that gives 0.5, and at x = 3.2, beyond the
    // quad's right edge at 1.92, it gives 1.0 without being clamped to the sprite's 0.75.
    EXPECT_FLOAT_EQ(polygon->uvs[0].x, 0.25f);
    EXPECT_FLOAT_EQ(polygon->uvs[0].y, 0.0f);
    EXPECT_FLOAT_EQ(polygon->uvs[1].x, 0.75f);
    EXPECT_FLOAT_EQ(polygon->uvs[1].y, 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(polygon->uvs[2].x, 0.5f);
    EXPECT_FLOAT_EQ(polygon->uvs[3].x, 1.0f);

    struct Case {
        const char* name;
        std::vector<engine::Vec2> positions;
        std::vector<std::uint16_t> indices;
        const char* message;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row breaks one rule and keeps the others, so the message can be matched to its cause.
    // With three points the valid indices are 0 to 2, which makes 3 the first bad one.
    const std::vector<Case> cases = {
        {"no triangles", {{0, 0}, {1, 0}, {0, 1}}, {}, "needs whole triangles, got 0 indices"},
        {"part of a triangle", {{0, 0}, {1, 0}, {0, 1}}, {0, 1}, "needs whole triangles, got 2 indices"},
        {"index past the points", {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 3}, "index 3 is past its 3 points"},
        {"not a number", {{0, 0}, {nan, 0}, {0, 1}}, {0, 1, 2}, "not a finite number"},
        {"too many points",
         std::vector<engine::Vec2>(engine::Sprite::kMaxPolygonPoints + 1),
         {0, 1, 2},
         "points is more than the 16384 allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Result<void> set = sprite->SetPolygon(c.positions, c.indices);
        ASSERT_FALSE(set);
        EXPECT_NE(set.Error().message.find("Sprite 'sheet'"), std::string::npos) << set.Error().message;
        EXPECT_NE(set.Error().message.find(c.message), std::string::npos) << set.Error().message;
        ASSERT_NE(sprite->Polygon(), nullptr);
        // The accepted polygon has 4 points while the refused ones have 3 or 16385, so the count
        // would reveal a partial replacement.
        EXPECT_EQ(sprite->Polygon()->positions.size(), 4u);
    }
    sprite->ClearPolygon();
    EXPECT_EQ(sprite->Polygon(), nullptr);
}

// The setters accept inconsistent data and Problem reports it afterwards, so vertices, triangles,
// uvs and colours can be set one after another. An empty string means there is no problem.
TEST(MeshTest, ProblemsAreFoundAndEveryChangeBumpsTheVersion) {
    engine::Mesh mesh("m");
    mesh.SetVertices({{0, 0, 0}, {2, -1, 0}, {1, 3, 5}});
    // The bounds are the smallest and largest value on each axis separately; neither corner has to
    // be a vertex.
    EXPECT_EQ(mesh.GetBounds(), (engine::Bounds{{0, -1, 0}, {2, 3, 5}}));
    mesh.SetTriangles({0, 1, 2});
    EXPECT_EQ(mesh.Problem(), "");

    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and must
        // work on the mesh they are given.
        void (*change)(engine::Mesh&);
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"index out of range",
         [](engine::Mesh& m) {
             m.SetTriangles({0, 1, 3});
         },
         "index 3 is past the last of 3 vertices"},
        {"partial triangle",
         [](engine::Mesh& m) {
             m.SetTriangles({0, 1});
         },
         "2 indices is not a whole number of triangles"},
        {"uv count",
         [](engine::Mesh& m) {
             m.SetUVs({{0, 0}});
         },
         "1 uvs for 3 vertices"},
        {"colour count",
         [](engine::Mesh& m) {
             m.SetColors({{}, {}, {}, {}});
         },
         "4 colours for 3 vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh valid copy, so one case's fault cannot show up in the
        // next.
        engine::Mesh broken("b");
        broken.SetVertices(mesh.Vertices());
        broken.SetTriangles(mesh.Triangles());
        // Read after the setup calls, so that only the case's own change can account for the rise.
        const auto version = broken.Version();
        c.change(broken);
        EXPECT_EQ(broken.Problem(), c.problem);
        EXPECT_GT(broken.Version(), version);
    }
}

TEST(MaterialTest, PropertiesByNameAndIdAreTheSame) {
    engine::Material material(nullptr, "m");
    // A name keeps the same id on each call, so callers can look it up once and use the id from
    // then on. The id also leads back to the name.
    const int id = engine::Shader::PropertyToID("_FillPercent");
    EXPECT_EQ(engine::Shader::PropertyToID("_FillPercent"), id);
    EXPECT_NE(engine::Shader::PropertyToID("_MinY"), id);
    EXPECT_EQ(engine::Shader::PropertyName(id), "_FillPercent");
    material.SetFloat(id, 0.25f);
    EXPECT_FLOAT_EQ(material.GetFloat("_FillPercent"), 0.25f);
    material.SetVector("_Range", {1, 2, 3, 4});
    // Vectors and colours share their storage: a value set as a vector reads back as a colour with
    // the same four components.
    EXPECT_EQ(material.GetColor("_Range"), (engine::Color{1, 2, 3, 4}));
    EXPECT_FALSE(material.HasProperty("_Other"));
    // Reading a property that was never set gives 0 instead of failing, so HasProperty is what
    // tells a missing property from a stored zero.
    EXPECT_FLOAT_EQ(material.GetFloat("_Other"), 0.0f);
}

TEST(ShaderLibraryTest, LoadsEachShaderOnceAndLogsMissingOnes) {
    decant::test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "shaders");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the library reads it.
    std::ofstream(dir / "shaders/flat.vert") << "vertex text";
    std::ofstream(dir / "shaders/flat.frag") << "fragment text";
    std::ofstream(dir / "shaders/half.vert") << "only a vertex shader";

    engine::ShaderLibrary library(dir.Path());
    const auto flat = library.Get("flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->VertexSource(), "vertex text");
    EXPECT_EQ(flat->FragmentSource(), "fragment text");
    // The same pointer comes back, so materials created from one name share a single shader
    // object.
    EXPECT_EQ(library.Get("flat"), flat);
    const auto material = library.CreateMaterial("flat");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader(), flat);

    engine::CapturingLogSink log;
    // Both stages are required: with only a vertex file there is no shader, and the log names the
    // missing file.
    EXPECT_EQ(library.Get("half"), nullptr);
    EXPECT_TRUE(log.ContainsText("half.frag"));
    // A missing shader gives no material at all, not a material without a shader, so callers have
    // to check for null.
    EXPECT_EQ(library.CreateMaterial("none"), nullptr);
    EXPECT_TRUE(log.ContainsText("none.vert"));
}

TEST(ShaderLibraryTest, TheGameShadersAreThere) {
    engine::ShaderLibrary library(DECANT_SOURCE_DIR "/assets");
    for (const char* name : {"sprite", "color"}) {
        SCOPED_TRACE(name);
        const auto shader = library.Get(name);
        ASSERT_NE(shader, nullptr);
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix. GLSL ES needs the #version line ahead of the rest of the source.
        EXPECT_EQ(shader->VertexSource().rfind("#version 300 es", 0), 0u);
        EXPECT_EQ(shader->FragmentSource().rfind("#version 300 es", 0), 0u);
    }
}

} // namespace

namespace {

TEST(Texture2DTest, LoadsAPngNamedAfterItsFileAndRefusesAnUnreadableOne) {
    decant::test::TempDir dir;
    // The two rows get different colours, so a picture turned upside down between saving and
    // loading would read blue at (0, 1) instead of red.
    engine::Image picture(1, 2, {0, 0, 255, 255});
    const Color32 top{255, 0, 0, 255};
    picture.SetPixel(0, 1, top);
    ASSERT_TRUE(picture.SavePng(dir / "file.png"));
    std::ofstream(dir / "not.png") << "this is not a png";

    const auto texture = engine::Texture2D::LoadPng(dir / "file.png");
    ASSERT_NE(texture, nullptr);
    // The texture's name is the file name without its folder and extension.
    EXPECT_EQ(texture->Name(), "file");
    EXPECT_EQ(texture->GetPixel(0, 1), top);

    engine::CapturingLogSink log;
    EXPECT_EQ(engine::Texture2D::LoadPng(dir / "not.png"), nullptr);
    EXPECT_EQ(engine::Texture2D::LoadPng(dir / "missing.png"), nullptr);
}

} // namespace
