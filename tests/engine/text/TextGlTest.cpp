// Draws laid-out text for real with OpenGL ES (offscreen) and looks at the ink: it stays inside
// its box in Latin, CJK and Arabic, and Arabic letters join into fewer blobs than letters.

#include "SharedTextEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/image/Image.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/render/gles/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasOverlay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/gl/GlTestWindow.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using decant::test::SharedTextEngine;

// The design screen's shape at a third of its size, drawn one world unit to one pixel.
constexpr engine::ScreenSize kWindowSize{360, 640};
// Out of 255. The faint antialiased rim of a glyph on black stays below it, so a rim neither
// counts as spilled ink nor bridges two letters.
constexpr int kInkThreshold = 96;

const decant::test::GlTestWindow& Shared() {
    return decant::test::SharedGlTestWindow("engine_text_tests", kWindowSize);
}

// Draw turns a layout into meshes in the scene, Frame steps the scene and reads the pixels back,
// and IsInk and CountBlobs judge them. World units match pixels from the bottom-left corner, so
// layout boxes are compared with pixel positions without conversion.
class TextGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = Shared().window;
        // A skip here keeps the test body from running, but TearDown still runs and then resets
        // pointers that are null.
        if (!window) GTEST_SKIP() << Shared().error;
        window->SetSize(kWindowSize);
        backend = std::make_unique<engine::GlesRenderBackend>(*window, shaders);
        sceneRenderer = std::make_unique<engine::SceneRenderer>(*backend);
        ResetScene();
    }
    void TearDown() override {
        // Users go before what they use: the scene points to the renderer through its frame hooks,
        // and the renderer was built on the backend.
        scene.reset();
        sceneRenderer.reset();
        backend.reset();
    }

    void ResetScene() {
        // Plain assignment would build the new scene while the old one is still alive; the reset
        // ends the old one first.
        scene.reset();
        scene = std::make_unique<engine::Scene>();
        scene->SetFrameHooks(sceneRenderer.get());
        auto& cameraObject = scene->CreateGameObject("Camera");
        // The camera stands at (180, 320) and sees 320 units up and down, so the view covers 0 to
        // 360 across and 0 to 640 up.
        cameraObject.transform().SetPosition({kWindowSize.width * 0.5f, kWindowSize.height * 0.5f, -10.0f});
        auto& camera = cameraObject.AddComponent<engine::Camera>();
        camera.SetOrthographicSize(kWindowSize.height * 0.5f);
        camera.SetBackgroundColor({0, 0, 0, 1});
    }

    // One mesh per atlas page, the box's bottom-left corner at `origin`, white ink on black.
    void Draw(const engine::TextLayout& layout, engine::Vec2 origin) {
        // A layout's glyphs may lie on several atlas pages, and a material has one main texture.
        // Looking up a new page puts a null mesh in the map, which is the sign to create its mesh,
        // material and renderer.
        std::map<engine::Texture2D*, std::shared_ptr<engine::Mesh>> meshes;
        for (const engine::GlyphQuad& quad : layout.quads) {
            auto& mesh = meshes[quad.page.get()];
            if (!mesh) {
                mesh = std::make_shared<engine::Mesh>("text");
                auto material = shaders.CreateMaterial("sprite", "text");
                // A failure here returns from Draw alone; the calling test goes on.
                ASSERT_NE(material, nullptr);
                material->SetTexture("_MainTex", quad.page);
                auto& renderer = scene->CreateGameObject("text").AddComponent<engine::MeshRenderer>();
                renderer.SetMesh(mesh);
                renderer.SetSharedMaterial(material);
            }
            auto vertices = mesh->Vertices();
            auto uvs = mesh->UVs();
            auto triangles = mesh->Triangles();
            // Taken before the corners are appended, as the triangles count from it. The second
            // glyph on a page starts at 4 and gets triangles 4, 5, 6 and 6, 7, 4.
            const auto first = static_cast<std::uint32_t>(vertices.size());
            const float x0 = origin.x + quad.rect.x;
            const float y0 = origin.y + quad.rect.y;
            const float x1 = x0 + quad.rect.width;
            const float y1 = y0 + quad.rect.height;
            vertices.insert(vertices.end(), {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
            const engine::Rect& uv = quad.uv;
            // Same corner order as the vertices, from the bottom-left around; a different order
            // would turn or mirror the glyph.
            uvs.insert(uvs.end(), {{uv.x, uv.y},
                                   {uv.x + uv.width, uv.y},
                                   {uv.x + uv.width, uv.y + uv.height},
                                   {uv.x, uv.y + uv.height}});
            triangles.insert(triangles.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
            mesh->SetVertices(std::move(vertices));
            mesh->SetUVs(std::move(uvs));
            mesh->SetTriangles(std::move(triangles));
        }
    }

    engine::Image Frame() {
        scene->Step(1.0f / 60.0f);
        auto image = backend->ReadPixels();
        // A fatal assertion needs a void function, so a failed read is recorded and an empty image
        // handed back.
        EXPECT_TRUE(image.has_value());
        return image ? std::move(*image) : engine::Image();
    }

    static bool IsInk(const engine::Image& image, int x, int y) {
        const engine::Color32 pixel = image.GetPixel(x, y);
        // One bright channel is enough, so red text counts as ink just as white text does.
        return pixel.r > kInkThreshold || pixel.g > kInkThreshold || pixel.b > kInkThreshold;
    }

    // Connected blobs of ink (8-neighbours), for telling joined letters from separate ones.
    static int CountBlobs(const engine::Image& image) {
        const int width = image.Width();
        const int height = image.Height();
        std::vector<bool> seen(static_cast<std::size_t>(width * height), false);
        int blobs = 0;
        // Pixels are numbered row by row: in an image 360 wide, 725 is x 5, y 2. Each unseen ink
        // pixel met here starts a new blob, and the fill below marks the rest of that blob so that
        // it is counted once.
        for (int start = 0; start < width * height; ++start) {
            if (seen[static_cast<std::size_t>(start)] || !IsInk(image, start % width, start / width))
                continue;
            ++blobs;
            std::vector<int> stack{start};
            // Marked when pushed rather than when popped, so a pixel with several inked neighbours
            // goes on the stack only once.
            seen[static_cast<std::size_t>(start)] = true;
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = at % width + dx;
                        const int y = at / width + dy;
                        // Must come before the index is computed. Left of x 0 in row 2, the index
                        // would be 719, which is the last pixel of row 1, and blobs at opposite
                        // edges would merge.
                        if (x < 0 || y < 0 || x >= width || y >= height) continue;
                        const int next = y * width + x;
                        if (seen[static_cast<std::size_t>(next)] || !IsInk(image, x, y)) continue;
                        seen[static_cast<std::size_t>(next)] = true;
                        stack.push_back(next);
                    }
                }
            }
        }
        return blobs;
    }

    // Borrowed from the shared test window, so TearDown leaves it alone.
    engine::Window* window = nullptr;
    engine::ShaderLibrary shaders{DECANT_SOURCE_DIR "/assets"};
    std::unique_ptr<engine::GlesRenderBackend> backend;
    std::unique_ptr<engine::SceneRenderer> sceneRenderer;
    std::unique_ptr<engine::Scene> scene;
};

engine::TextStyle Style(std::string language, float size) {
    engine::TextStyle style;
    style.language = std::move(language);
    style.fontSize = size;
    // Below the sizes the tests ask for, to leave room to shrink: at 48, a box 120 high has room
    // for two lines at most, too few for the longer sentences.
    style.minFontSize = 12.0f;
    style.horizontal = engine::HorizontalAlignment::Center;
    style.vertical = engine::VerticalAlignment::Middle;
    return style;
}

TEST_F(TextGlTest, InkStaysInsideTheTextsBoxInEveryScript) {
    struct Case {
        const char* name;
        std::string text;
        const char* language;
    };
    const std::vector<Case> cases = {
        {"Latin", "Sort every colour into its own bottle", "en"},
        {"Japanese", "色をびんに分けてください。すべてのびんが一色になれば勝ちです。", "ja"},
        {"Chinese", "把颜色倒进瓶子里，每个瓶子只放一种颜色。", "zh-cn"},
        {"Korean", "색을 병에 나누어 담으세요. 모든 병이 한 색이면 이깁니다.", "ko"},
        {"Arabic", "رتّب الألوان في القوارير، لكل قارورة لون واحد ١٢٣", "ar"},
        {"Hebrew", "מיינו את הצבעים לבקבוקים, צבע אחד לכל בקבוק 12", "he"},
        {"Thai", "เทสีลงในขวดจนแต่ละขวดมีสีเดียวแล้วไปด่านถัดไป", "th"},
    };
    // The box sits in the middle of the 360 by 640 window, with 40 pixels free left and right and
    // 260 above and below, so ink that spills over any side lands where it is counted.
    const engine::Vec2 origin{40, 260};
    const engine::Vec2 box{280, 120};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScene();
        const auto layout = SharedTextEngine().Layout(c.text, box, Style(c.language, 48));
        // Stops before drawing when there is hardly any text, which could not spill whatever the
        // layout did.
        ASSERT_GT(layout->quads.size(), 10u);
        EXPECT_TRUE(layout->fits);
        Draw(*layout, origin);
        const engine::Image image = Frame();
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                if (!IsInk(image, x, y)) continue;
                // One pixel of slack on each side for edges that fall between pixels: x from 39 to
                // 321 counts as inside.
                const bool within = x >= origin.x - 1 && x <= origin.x + box.x + 1 && y >= origin.y - 1 &&
                                    y <= origin.y + box.y + 1;
                ++(within ? inside : outside);
            }
        }
        // Needed beside the next check, because a blank frame has no ink outside either.
        EXPECT_GT(inside, 1000) << "too little ink: the text was not drawn";
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(TextGlTest, ArabicLettersJoinIntoFewerBlobsThanLetters) {
    struct Case {
        const char* name;
        std::string text;
        int letters;
        bool joined;
    };
    // Dotless letters that all join, so each joined word is one blob; spaced apart, the same letters
    // stand alone and make at least one blob each, which shows the count sees separate letters.
    const std::vector<Case> cases = {
        {"salam", "سلم", 3, true},
        {"muhammad", "محمد", 4, true},
        {"letters apart", "س ل م", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScene();
        const auto layout = SharedTextEngine().Layout(c.text, {300, 200}, Style("ar", 96));
        Draw(*layout, {30, 220});
        const engine::Image image = Frame();
        const int blobs = CountBlobs(image);
        if (c.joined) {
            // A range rather than exactly one blob, so a thin join that drops below the ink
            // threshold does not fail the test: three letters may give one or two blobs, four
            // letters one to three.
            EXPECT_LT(blobs, c.letters);
            // Rules out a blank frame, which has fewer blobs than letters too.
            EXPECT_GE(blobs, 1);
        } else {
            EXPECT_GE(blobs, c.letters);
        }
    }
}

// Takes the path the game's interface takes: a Text component under a Canvas does the layout and
// drawing that Draw does by hand in the other tests.
TEST_F(TextGlTest, ATextElementOnACanvasDrawsInItsRectangleInItsColour) {
    struct Case {
        const char* name;
        std::string text;
        const char* language;
    };
    const std::vector<Case> cases = {
        {"Latin", "Nothing to undo", "en"},
        {"Japanese", "元に戻す手はありません", "ja"},
        {"Arabic", "لا توجد خطوة للتراجع عنها", "ar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScene();
        // Made after the scene is reset and destroyed at the end of each round, so it never
        // outlives the scene it draws over.
        engine::CanvasOverlay overlay(*sceneRenderer);
        engine::GameObject& root = scene->CreateGameObject("Canvas");
        root.AddComponent<engine::RectTransform>();
        // One canvas unit a pixel of the game area.
        const engine::ScreenSize area = backend->GameAreaSize();
        // With the reference equal to the real area the canvas scale is one, and the label's 280
        // by 120 can be measured in pixels.
        root.AddComponent<engine::Canvas>().SetReferenceResolution(
            {static_cast<float>(area.width), static_cast<float>(area.height)});
        engine::GameObject& label = scene->CreateGameObject("Label", &root.transform());
        label.AddComponent<engine::RectTransform>().SetSizeDelta({280, 120});
        auto& text = label.AddComponent<engine::Text>();
        text.SetTextEngine(&SharedTextEngine());
        text.SetLanguage(c.language);
        text.SetText(c.text);
        text.SetFontSize(44);
        text.SetShrinkToFit(true);
        text.SetMinFontSize(12);
        text.color = {1, 0, 0, 1};

        const engine::Image image = Frame();
        // The label is centred on the canvas. For an area of 360 by 640 its corner is at 180 - 140
        // = 40 and 320 - 60 = 260.
        const float left = area.width * 0.5f - 140.0f;
        const float bottom = area.height * 0.5f - 60.0f;
        int inside = 0;
        int outside = 0;
        int untinted = 0;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                if (!IsInk(image, x, y)) continue;
                // 281 and 121 are the label's width and height plus the one pixel of slack.
                const bool within = x >= left - 1 && x <= left + 281 && y >= bottom - 1 && y <= bottom + 121;
                ++(within ? inside : outside);
                const engine::Color32 pixel = image.GetPixel(x, y);
                // Glyphs tinted pure red have no green or blue; up to 8 is let through for
                // rounding. White glyphs that missed the tint would pass both ink counts and be
                // caught only here.
                if (pixel.g > 8 || pixel.b > 8) ++untinted;
            }
        }
        EXPECT_GT(inside, 500) << "too little ink: the text was not drawn";
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(untinted, 0) << "the glyphs are not in the text's colour";
    }
}

} // namespace
