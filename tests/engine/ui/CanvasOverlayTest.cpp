/*
 * Builds small interface scenes in code, steps them, and inspects the draws recorded by a null
 * backend to check how the overlay batches, orders, hides and caches what its canvases draw. A
 * test changes components, calls Step and then reads the last frame, so a change shows up in the
 * checks only after the next step. InterfaceDraws picks the overlay's meshes out of that frame,
 * and the overlay's rebuild counter tells whether vertices were made anew. Most tests share a
 * fixture with one canvas and two sprites; the cover tests build a popup over an image and read
 * the hidden rectangle of the recorded draws.
 */
#include "UiTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiMeshBuilder.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// The overlay's draws of the last frame: meshes that come from no renderer.
std::vector<engine::DrawCommand> InterfaceDraws(const engine::NullRenderBackend& backend) {
    std::vector<engine::DrawCommand> draws;
    for (const engine::RecordedDraw& draw : backend.LastFrame().draws) {
        // A null renderer marks the overlay's own draws, and a mesh must be present. The commands
        // are copied out, but what they point to is not.
        if (draw.command.renderer == nullptr && draw.command.mesh != nullptr) draws.push_back(draw.command);
    }
    return draws;
}

// Each call makes its own texture, so two sprites from here do not share a batch even at the same
// size.
std::shared_ptr<engine::Sprite> MakeSprite(int size = 8) {
    return engine::Sprite::Create(std::make_shared<engine::Texture2D>(size, size));
}

// A graphic whose texture the test swaps, as a glyph atlas that grows replaces its texture.
class AtlasGraphic : public engine::Graphic {
public:
    const engine::Texture2D* MainTexture() const override { return texture; }
    // Not owned: the test keeps the texture alive and swaps the pointer without telling the
    // graphic.
    const engine::Texture2D* texture = nullptr;
};

class CanvasOverlayTest : public ::testing::Test {
protected:
    // The scene must be declared first, since members are initialised in order and the canvas
    // below is created in it.
    decant::test::UiTestScene ui;
    engine::Canvas& canvas = ui.AddCanvas("Canvas");
    std::shared_ptr<engine::Sprite> tile = MakeSprite();
    std::shared_ptr<engine::Sprite> other = MakeSprite();
};

TEST_F(CanvasOverlayTest, ImagesSharingASpriteDrawInOneCall) {
    engine::RectTransform& panel = ui.AddElement("Panel", canvas.transform(), {}, {1000, 1000});
    std::vector<engine::UiImage*> images;
    // Ten columns and six rows, from integer division: with a step of 90 and a size of 80 the
    // tiles keep 10 units apart, so no overlap stands in the way of one batch.
    for (int i = 0; i < 60; ++i) {
        engine::UiImage& image = ui.AddImage("Tile" + std::to_string(i), panel.transform(),
                                             {(i % 10) * 90.0f - 400, (i / 10) * 90.0f - 300}, {80, 80});
        image.SetSprite(tile);
        images.push_back(&image);
    }
    ui.Step();
    std::vector<engine::DrawCommand> draws = InterfaceDraws(ui.backend);
    ASSERT_EQ(draws.size(), 1u) << "60 images of one sprite";
    EXPECT_EQ(draws[0].texture, tile->Texture().get());
    // Each image is a quad of four vertices and two triangles: 60 x 4 = 240 vertices and 60 x 6 =
    // 360 indices.
    EXPECT_EQ(draws[0].mesh->Vertices().size(), 240u);
    EXPECT_EQ(draws[0].mesh->Triangles().size(), 360u);

    // Another picture in the middle overlaps none of the tiles: it moves out of their way, one draw
    // more. Plain rectangles batch together.
    images[30]->SetSprite(other);
    ui.Step();
    EXPECT_EQ(InterfaceDraws(ui.backend).size(), 2u);
    // An image without a sprite is a plain rectangle with no texture. Two of them make 8 vertices,
    // and the 58 tiles left make 232. The tiles are drawn first because the first image in the
    // hierarchy is a tile.
    images[30]->SetSprite(nullptr);
    images[31]->SetSprite(nullptr);
    ui.Step();
    draws = InterfaceDraws(ui.backend);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].texture, nullptr);
    EXPECT_EQ(draws[1].mesh->Vertices().size(), 8u);
    EXPECT_EQ(draws[0].mesh->Vertices().size(), 232u);
    images[30]->SetSprite(tile);
    images[31]->SetSprite(tile);

    // A hidden image leaves no gap in the batch.
    images[30]->gameObject().SetActive(false);
    images[31]->gameObject().SetActive(false);
    ui.Step();
    EXPECT_EQ(InterfaceDraws(ui.backend).size(), 1u);
}

// A graphic may join an earlier draw of its texture only if it overlaps nothing drawn since. In
// the first case C at 120 overlaps B at 60, being 60 away and 100 wide, so it cannot go back to
// A's draw. At 300 it is 240 from B and does join.
TEST_F(CanvasOverlayTest, OverlappingGraphicsKeepTheirOrderAndOthersBatchPastThem) {
    struct Piece {
        const char* name;
        Vec2 position;
        bool otherSprite;
    };
    struct Case {
        const char* name;
        std::vector<Piece> pieces;                   // in hierarchy order
        std::vector<std::vector<const char*>> draws; // the pieces of each draw, by texture
    };
    // Pieces are 100 x 100: 60 apart they overlap, 200 apart they do not.
    const std::vector<Case> cases = {
        {"a tile over a plate over a tile: three draws in that order",
         {{"A", {0, 0}, false}, {"B", {60, 0}, true}, {"C", {120, 0}, false}},
         {{"A"}, {"B"}, {"C"}}},
        {"the last tile clear of the plate joins the first",
         {{"A", {0, 0}, false}, {"B", {60, 0}, true}, {"C", {300, 0}, false}},
         {{"A", "C"}, {"B"}}},
        {"buttons in a row: plates, then icons",
         {{"Plate 1", {0, 0}, false},
          {"Icon 1", {0, 0}, true},
          {"Plate 2", {200, 0}, false},
          {"Icon 2", {200, 0}, true},
          {"Plate 3", {400, 0}, false},
          {"Icon 3", {400, 0}, true}},
         {{"Plate 1", "Plate 2", "Plate 3"}, {"Icon 1", "Icon 2", "Icon 3"}}},
        {"touching edges are no overlap",
         {{"A", {0, 0}, false}, {"B", {100, 0}, true}, {"C", {200, 0}, false}},
         {{"A", "C"}, {"B"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<engine::GameObject*> made;
        for (const Piece& piece : c.pieces) {
            engine::UiImage& image = ui.AddImage(piece.name, canvas.transform(), piece.position, {100, 100});
            image.SetSprite(piece.otherSprite ? other : tile);
            made.push_back(&image.gameObject());
        }
        ui.Step();
        const std::vector<engine::DrawCommand> draws = InterfaceDraws(ui.backend);
        ASSERT_EQ(draws.size(), c.draws.size());
        for (std::size_t i = 0; i < draws.size(); ++i) {
            // Each draw holds four vertices a piece, in hierarchy order among its pieces.
            ASSERT_EQ(draws[i].mesh->Vertices().size(), 4 * c.draws[i].size());
            for (std::size_t k = 0; k < c.draws[i].size(); ++k) {
                // Positions count from the middle of the 1080 x 1920 canvas, hence the 540, 960.
                // Plate 2 at 200 has its centre at 740, 960 and its first vertex, the lower left
                // corner, at 690, 910.
                const Vec2 centre =
                    Vec2{540, 960} + std::find_if(c.pieces.begin(), c.pieces.end(), [&](const Piece& p) {
                                         return std::string(p.name) == c.draws[i][k];
                                     })->position;
                const engine::Vec3 corner = draws[i].mesh->Vertices()[4 * k];
                EXPECT_NEAR(corner.x, centre.x - 50, 1e-3f) << c.draws[i][k];
                EXPECT_NEAR(corner.y, centre.y - 50, 1e-3f) << c.draws[i][k];
            }
        }
        // The canvas is shared by the cases, so the pieces are removed and a step is run before
        // the next case; leftovers would add to its draws.
        for (engine::GameObject* object : made)
            ui.scene.Destroy(*object);
        ui.Step();
    }
}

TEST_F(CanvasOverlayTest, CanvasesDrawInSortingOrderInScreenPixels) {
    engine::Canvas& top = ui.AddCanvas("Top", 5);
    canvas.SetSortingOrder(1);
    ui.AddImage("Below", canvas.transform(), {}, {100, 100}).SetSprite(tile);
    ui.AddImage("Above", top.transform(), {}, {100, 100}).SetSprite(other);
    ui.Step();
    const std::vector<engine::DrawCommand> draws = InterfaceDraws(ui.backend);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, tile->Texture().get());
    EXPECT_EQ(draws[1].texture, other->Texture().get());
    // The overlay runs after the camera's pass.
    const auto& recorded = ui.backend.LastFrame().draws;
    EXPECT_GT(recorded.back().pass, 0);
    // A canvas point lands on the screen pixel the canvas maps it to: (490, 910) is the image's corner.
    const engine::Vec3 corner = draws[0].mesh->Vertices()[0];
    // The draw's world matrix takes canvas units to screen pixels, and the view projection takes
    // those to -1..1. The image's corner lies at 540 - 50 = 490 and 960 - 50 = 910; in clip space
    // that is about -0.093 and -0.052.
    const engine::Vec3 screen = draws[0].world.MultiplyPoint(corner);
    const engine::Vec3 clip = recorded.back().viewProjection.MultiplyPoint(screen);
    EXPECT_NEAR(screen.x, 490, 1e-3f);
    EXPECT_NEAR(screen.y, 910, 1e-3f);
    EXPECT_NEAR(clip.x, 490.0f / 540.0f - 1.0f, 1e-4f);
    EXPECT_NEAR(clip.y, 910.0f / 960.0f - 1.0f, 1e-4f);
}

TEST_F(CanvasOverlayTest, VerticesAreRebuiltOnlyWhenSomethingChanged) {
    engine::UiImage& image = ui.AddImage("Image", canvas.transform(), {}, {100, 100});
    image.SetSprite(tile);
    ui.AddImage("Second", canvas.transform(), {200, 0}, {100, 100}).SetSprite(tile);
    ui.Step();
    // Two images cost one rebuild, so the counter does not go by graphic.
    const std::int64_t first = ui.overlay.Rebuilds();
    EXPECT_EQ(first, 1);
    ui.Step(3);
    EXPECT_EQ(ui.overlay.Rebuilds(), first) << "an unchanged canvas draws last frame's meshes";

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes build on each other and are applied in this order: the image is hidden before it
    // is shown, and it keeps the other sprite to the end, which the texel check below depends on.
    const std::vector<Change> changes = {
        {"colour",
         [&] {
             image.color = {1, 0, 0, 1};
         }},
        {"pressed scale",
         [&] {
             image.transform().SetLocalScale({0.9f, 0.9f, 1});
         }},
        {"moved",
         [&] {
             image.GetRectTransform()->SetAnchoredPosition({10, 0});
         }},
        {"resized",
         [&] {
             image.GetRectTransform()->SetSizeDelta({120, 100});
         }},
        {"fill",
         [&] {
             image.SetType(engine::UiImage::Type::Filled);
             ui.Step();
             image.SetFillAmount(0.5f);
         }},
        {"sprite", [&] { image.SetSprite(other); }},
        {"hidden", [&] { image.gameObject().SetActive(false); }},
        {"shown", [&] { image.gameObject().SetActive(true); }},
        {"state tint",
         [&] {
             image.SetStateTint({0.5f, 0.5f, 0.5f, 1});
         }},
    };
    std::int64_t before = ui.overlay.Rebuilds();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        ui.Step();
        EXPECT_GT(ui.overlay.Rebuilds(), before);
        before = ui.overlay.Rebuilds();
        ui.Step(2);
        EXPECT_EQ(ui.overlay.Rebuilds(), before) << "and then it rests";
    }
    // A new scale with the same layout in canvas units: what is drawn at a pixel size (text) is made
    // again. An image in the bottom-left corner stays where it is in canvas units.
    image.GetRectTransform()->SetAnchors({0, 0}, {0, 0});
    image.GetRectTransform()->SetPivot({0, 0});
    image.GetRectTransform()->SetAnchoredPosition({});
    ui.Step();
    before = ui.overlay.Rebuilds();
    // Half the reference size on the same screen doubles the scale, with no change to the image
    // itself. The canvas is rebuilt once for it and then rests.
    canvas.SetReferenceResolution({540, 960});
    ui.Step();
    EXPECT_EQ(ui.overlay.Rebuilds(), before + 1);
    ui.Step();
    EXPECT_EQ(ui.overlay.Rebuilds(), before + 1);
    before = ui.overlay.Rebuilds();

    // New texels under the same texture are the backend's upload, not a rebuild.
    other->Texture()->SetPixel(0, 0, {255, 0, 0, 255});
    other->Texture()->Apply();
    ui.Step();
    EXPECT_EQ(ui.overlay.Rebuilds(), before);
}

TEST_F(CanvasOverlayTest, AGraphicWhoseTextureIsReplacedDrawsWithTheNewOne) {
    engine::Texture2D small(64, 64);
    engine::Texture2D grown(128, 128);
    auto& atlas =
        ui.AddElement("Text", canvas.transform(), {}, {300, 80}).gameObject().AddComponent<AtlasGraphic>();
    atlas.texture = &small;
    ui.Step();
    ASSERT_EQ(InterfaceDraws(ui.backend).size(), 1u);
    EXPECT_EQ(InterfaceDraws(ui.backend)[0].texture, &small);
    atlas.texture = &grown; // no SetVerticesDirty: the overlay sees the texture change itself
    ui.Step();
    ASSERT_EQ(InterfaceDraws(ui.backend).size(), 1u);
    EXPECT_EQ(InterfaceDraws(ui.backend)[0].texture, &grown);
}

TEST_F(CanvasOverlayTest, NothingIsDrawnForAnEmptyOrInactiveCanvas) {
    ui.Step();
    EXPECT_TRUE(InterfaceDraws(ui.backend).empty());
    // No sprite is set: the image still counts as a plain rectangle and gives one draw.
    ui.AddImage("Image", canvas.transform(), {}, {100, 100});
    ui.Step();
    EXPECT_EQ(InterfaceDraws(ui.backend).size(), 1u);
    canvas.gameObject().SetActive(false);
    ui.Step();
    EXPECT_TRUE(InterfaceDraws(ui.backend).empty());
    canvas.gameObject().SetActive(true);
    ui.Step();
    EXPECT_EQ(InterfaceDraws(ui.backend).size(), 1u) << "shown again, it rebuilds";
}

} // namespace

namespace {

// A popup over an image: the panel's plain centre, when opaque, hides what is drawn before it.
struct PopupOverImage {
    // Builds the stack from back to front: the order in the hierarchy is the order of drawing, so
    // Above, a child of the panel, comes after the panel's centre. The materials get their blend
    // mode last, which works because the panel shares the opaque one and nothing is drawn before
    // the first step.
    PopupOverImage() {
        below = &ui.AddImage("Below", canvas.transform(), {}, {1000, 1000});
        below->SetSprite(tile);
        panel = &ui.AddImage("Panel", canvas.transform(), {}, {600, 800});
        panel->SetSprite(MakeSprite(24));
        panel->SetType(engine::UiImage::Type::Sliced);
        panel->SetBorder({8, 8, 8, 8});
        panel->SetPlainCentre(opaque);
        above = &ui.AddImage("Above", panel->transform(), {}, {100, 100});
        above->SetSprite(tile);
        opaque->SetBlend(engine::BlendMode::Opaque);
        blended->SetBlend(engine::BlendMode::Alpha);
    }

    decant::test::UiTestScene ui;
    engine::Canvas& canvas = ui.AddCanvas("Canvas");
    std::shared_ptr<engine::Sprite> tile = MakeSprite();
    std::shared_ptr<engine::Material> opaque = std::make_shared<engine::Material>(nullptr, "opaque");
    std::shared_ptr<engine::Material> blended = std::make_shared<engine::Material>(nullptr, "blended");
    engine::UiImage* below = nullptr;
    engine::UiImage* panel = nullptr;
    engine::UiImage* above = nullptr;
};

TEST(CanvasCoverTest, AnOpaquePlainCentreHidesWhatIsDrawnBeforeIt) {
    // The panel spans 240..840 by 560..1360 on the 1080x1920 screen; its centre lies 8 inside.
    const engine::PixelRect centre{248, 568, 584, 784};
    const engine::PixelRect none{};
    struct Case {
        const char* name;
        std::function<void(PopupOverImage&)> change;
        engine::PixelRect cover;
    };
    const Case cases[] = {
        {"opaque centre", [](PopupOverImage&) {}, centre},
        {"half a pixel off: whole pixels inside only",
         [](PopupOverImage& t) {
             // The centre now spans 248.5 to 832.5 and 567.75 to 1351.75. Rounding inwards gives
             // 249 to 832 and 568 to 1351, so 583 by 783; a pixel only partly covered must not
             // count as hidden.
             t.panel->GetRectTransform()->SetAnchoredPosition({0.5f, -0.25f});
         },
         {249, 568, 583, 783}},
        {"edges plain from 2 in: the wider of the two plain rectangles",
         [](PopupOverImage& t) {
             // With 2 units of edge the plain area is a cross: 596 x 784 across, or 584 x 796 up.
             // The first is larger, 467264 pixels against 464864, and a draw carries a single
             // hidden rectangle.
             t.panel->SetPlainCentre(t.opaque, {2, 2, 2, 2});
         },
         {242, 568, 596, 784}},
        {"translucent colour", [](PopupOverImage& t) { t.panel->color.a = 0.9f; }, none},
        {"blending material", [](PopupOverImage& t) { t.panel->SetPlainCentre(t.blended); }, none},
        {"centre from the sprite", [](PopupOverImage& t) { t.panel->SetPlainCentre(nullptr); }, none},
        {"no centre", [](PopupOverImage& t) { t.panel->SetFillCenter(false); }, none},
        {"turned",
         [](PopupOverImage& t) {
             // A turned centre no longer lines up with the pixel grid, so no upright rectangle is
             // claimed for it.
             t.panel->transform().SetLocalEulerAngles({0, 0, 10});
         },
         none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupOverImage t;
        c.change(t);
        t.ui.Step();
        const std::vector<engine::RecordedDraw>& draws = t.ui.backend.LastFrame().draws;
        if (c.cover.IsEmpty()) {
            for (const engine::RecordedDraw& draw : draws)
                EXPECT_TRUE(draw.hidden.IsEmpty());
            continue;
        }
        // The centre cannot join the edges, having its own material and no texture, and Above
        // cannot join Below although they share a sprite, because the panel lies between them and
        // overlaps both.
        ASSERT_EQ(draws.size(), 4u); // below, the panel's edges, its centre, above
        EXPECT_EQ(draws[2].command.material, t.opaque.get());
        EXPECT_EQ(draws[2].command.texture, nullptr) << "the plain centre is drawn untextured";
        EXPECT_EQ(draws[0].hidden, c.cover) << "below the panel";
        EXPECT_EQ(draws[1].hidden, c.cover) << "the panel's edges, drawn before its centre";
        EXPECT_TRUE(draws[2].hidden.IsEmpty()) << "the centre itself";
        EXPECT_TRUE(draws[3].hidden.IsEmpty()) << "above the centre";
    }
}

TEST(CanvasCoverTest, ATranslucentPlainCentreIsDrawnUntexturedWithTheDefaultMaterial) {
    PopupOverImage t;
    t.panel->color = {0.2f, 0.4f, 0.6f, 0.5f};
    t.ui.Step();
    const std::vector<engine::DrawCommand> draws = InterfaceDraws(t.ui.backend);
    ASSERT_EQ(draws.size(), 4u);
    // The opaque material is not used here, as it would keep the image below from showing through
    // the half transparent colour.
    EXPECT_EQ(draws[2].material, nullptr);
    EXPECT_EQ(draws[2].texture, nullptr);
    for (const engine::Color& colour : draws[2].mesh->Colors())
        EXPECT_EQ(colour, t.panel->color);
}

// An alpha of 0 leaves the image active in the scene but out of the draws; raising it, by writing
// the member and calling nothing else, brings it back on the next step.
TEST_F(CanvasOverlayTest, AFullyTransparentGraphicDrawsNothing) {
    engine::UiImage& hit = ui.AddImage("Hit", canvas.transform(), {}, {300, 300});
    hit.color = {1, 1, 1, 0};
    ui.Step();
    EXPECT_TRUE(InterfaceDraws(ui.backend).empty());
    hit.color.a = 0.5f;
    ui.Step();
    EXPECT_EQ(InterfaceDraws(ui.backend).size(), 1u) << "shown again once it has a colour";
}

} // namespace
