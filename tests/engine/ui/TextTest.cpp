// The Text element on a canvas: it draws its laid-out glyphs from the atlas inside its rectangle,
// lays out again only when its string, style or rectangle changed (a steady frame rasterises no
// glyph), and without a text engine it draws nothing and says why once.

#include "engine/ui/Text.h"

#include "UiTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using engine::Vec2;

// Tells the canvas's draws from the world's by their command: they carry a mesh but name no
// renderer. Only the last recorded frame is read, so after Step(3) the result is the third frame's
// draws.
std::vector<engine::DrawCommand> InterfaceDraws(const engine::NullRenderBackend& backend) {
    std::vector<engine::DrawCommand> draws;
    for (const engine::RecordedDraw& draw : backend.LastFrame().draws) {
        if (draw.command.renderer == nullptr && draw.command.mesh != nullptr) draws.push_back(draw.command);
    }
    return draws;
}

// Built on the first call and kept for the whole run, so the atlas and the counters carry over
// from test to test. Compare the counters before and after a change, never with fixed totals.
engine::TextEngine& GameFonts() {
    static const std::unique_ptr<engine::TextEngine> engine =
        engine::TextEngine::FromFile(DECANT_SOURCE_DIR "/assets/fonts.json");
    return *engine;
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override { engine::TextEngine::SetShared(&GameFonts()); }
    // The fixture's scene is destroyed only after this runs, so the text elements outlive the
    // shared engine's registration for a moment.
    void TearDown() override { engine::TextEngine::SetShared(nullptr); }

    // Each call points element at the newest label; earlier labels stay in the scene and keep
    // drawing until they are deactivated.
    engine::Text& AddText(const std::string& string, Vec2 size) {
        element = &ui.AddElement("Label", canvas.transform(), {0, 0}, size);
        auto& text = element->gameObject().AddComponent<engine::Text>();
        text.SetText(string);
        return text;
    }

    decant::test::UiTestScene ui;
    // Must stay declared after ui, because its initialiser calls into the scene.
    engine::Canvas& canvas = ui.AddCanvas("Canvas");
    engine::RectTransform* element = nullptr;
};

TEST_F(TextTest, DrawsItsGlyphsFromTheAtlasInsideItsRectangle) {
    struct Case {
        const char* name;
        const char* text;
        const char* language;
    };
    const std::vector<Case> cases = {
        {"Latin", "Nothing to undo", "en"},
        {"Japanese", "元に戻す手はありません", "ja"},
        {"Arabic", "لا توجد خطوة للتراجع عنها", "ar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Text& text = AddText(c.text, {600, 160});
        text.SetLanguage(c.language);
        ui.Step();
        const auto draws = InterfaceDraws(ui.backend);
        // All the glyphs of one label have to land in a single draw. An earlier label left active
        // could add to it.
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_NE(text.CurrentLayout(), nullptr);
        EXPECT_EQ(draws[0].texture, text.MainTexture());
        EXPECT_EQ(draws[0].mesh->Vertices().size(), 4 * text.CurrentLayout()->quads.size());

        // Centred in the element, and within it.
        const engine::Vec3 centre = element->LocalToCanvas().MultiplyPoint({0, 0, 0});
        // Starts inside out, so the first vertex replaces all four limits.
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const engine::Vec3& v : draws[0].mesh->Vertices()) {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            bottom = std::min(bottom, v.y);
            top = std::max(top, v.y);
        }
        // Half of the 600 x 160 element on each side of its centre: 300 across and 80 up and down.
        EXPECT_GE(left, centre.x - 300.0f);
        EXPECT_LE(right, centre.x + 300.0f);
        EXPECT_GE(bottom, centre.y - 80.0f);
        EXPECT_LE(top, centre.y + 80.0f);
        EXPECT_NEAR(0.5f * (left + right), centre.x, 6.0f);
        // Takes this label out of the following frames, so the next language is again the only
        // interface draw.
        element->gameObject().SetActive(false);
    }
}

// One label goes through all the cases in order and keeps every change, so a case starts from what
// the earlier ones left. Alignment, for instance, runs at font size 61, whose glyphs the case
// before it has already rasterised.
TEST_F(TextTest, LaysOutAgainOnlyWhenSomethingItDependsOnChanged) {
    engine::TextEngine& fonts = GameFonts();
    engine::Text& text = AddText("Level 12", {500, 120});
    // The first layout happens here, before any counter is read, so the steady frame is compared
    // with a settled label.
    ui.Step();
    const auto layouts = [&] { return fonts.Layouts(); };

    struct Case {
        const char* name;
        std::function<void()> change;
        bool laysOut;
        bool rasterises;
    };
    // "Level 21" uses the same characters as "Level 12", so it needs a new layout but no new
    // glyph. Size 61 needs the same characters at another size, hence the only case that
    // rasterises.
    const std::vector<Case> cases = {
        {"a steady frame", [] {}, false, false},
        {"the same string set again", [&] { text.SetText("Level 12"); }, false, false},
        {"a new string of known glyphs", [&] { text.SetText("Level 21"); }, true, false},
        {"a wider rectangle",
         [&] {
             element->SetSizeDelta({700, 120});
         },
         true, false},
        {"a colour",
         [&] {
             text.color = {1, 0, 0, 1};
         },
         false, false},
        {"another size", [&] { text.SetFontSize(61); }, true, true},
        {"alignment",
         [&] { text.SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Top); }, true,
         false},
        {"line spacing", [&] { text.SetLineSpacing(1.5f); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto laidOut = layouts();
        const auto rasterised = fonts.Rasterisations();
        c.change();
        ui.Step(3);
        // Only whether the counter moved is compared, not by how much, so several layouts within
        // the three frames would still pass.
        EXPECT_EQ(layouts() > laidOut, c.laysOut);
        EXPECT_EQ(fonts.Rasterisations() > rasterised, c.rasterises);
        EXPECT_EQ(InterfaceDraws(ui.backend).size(), 1u);
    }
}

TEST_F(TextTest, WithoutATextEngineDrawsNothingAndSaysSoOnce) {
    // SetUp has already registered the engine, so it is taken away again before the label exists.
    engine::TextEngine::SetShared(nullptr);
    // Has to exist before the first step, since the message is expected only once.
    engine::CapturingLogSink log;
    AddText("Hidden", {400, 100});
    ui.Step(3);
    EXPECT_TRUE(InterfaceDraws(ui.backend).empty());
    const auto messages = log.Messages();
    EXPECT_EQ(
        std::count(messages.begin(), messages.end(), "No text engine: the text \"Hidden\" is not drawn"), 1);
}

} // namespace
