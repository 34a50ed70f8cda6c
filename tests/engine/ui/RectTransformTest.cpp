/*
 * Checks the layout of rectangles by comparing corners in canvas space with boxes worked out by
 * hand. A fixture puts a 400 x 200 panel in the middle of the canvas, tests add elements under it,
 * and a frame step lays them out before the corners are read. One test follows the canvas's layout
 * counter instead, to show that only the elements affected by a change are computed again.
 */
#include "engine/ui/RectTransform.h"

#include "UiTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;

// The bottom-left and top-right points, since y grows upwards.
struct Box {
    Vec2 min;
    Vec2 max;
};

// The axis-aligned box around an element's corners in canvas space.
Box CanvasBox(const engine::RectTransform& element) {
    const auto corners = element.CanvasCorners();
    // Starts from a real corner; starting from zero would stretch the box to the canvas origin.
    // Taking the extremes over the corners matters once an element is turned, when corner 0 is no
    // longer the lowest left one.
    Box box{corners[0], corners[0]};
    for (const Vec2 c : corners) {
        box.min = {std::min(box.min.x, c.x), std::min(box.min.y, c.y)};
        box.max = {std::max(box.max.x, c.x), std::max(box.max.y, c.y)};
    }
    return box;
}

void ExpectBox(const engine::RectTransform& element, Box expected) {
    const Box box = CanvasBox(element);
    EXPECT_NEAR(box.min.x, expected.min.x, 1e-3f);
    EXPECT_NEAR(box.min.y, expected.min.y, 1e-3f);
    EXPECT_NEAR(box.max.x, expected.max.x, 1e-3f);
    EXPECT_NEAR(box.max.y, expected.max.y, 1e-3f);
}

// A 400 x 200 panel in the middle of a 1080 x 1920 canvas at scale 1: its corners are (340, 860) and
// (740, 1060) in canvas space.
class RectTransformTest : public ::testing::Test {
protected:
    // The canvas and the panel below are created in this scene, so it has to come first.
    decant::test::UiTestScene ui;
    engine::Canvas& canvas = ui.AddCanvas("Canvas");
    engine::RectTransform& panel = ui.AddElement("Panel", canvas.transform(), {}, {400, 200});
};

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangleInItsParent) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Box expected;
    };
    // The size is the span between the anchors plus the size delta, and the pivot goes to its
    // share of that span plus the position. For the padded row that is 400 - 20 by 200 - 40, so
    // 380 x 160 about (540, 960), or 350 to 730 across. In the second row the pivot corner lands
    // at (540 + 10, 960 + 20).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{490, 935}, {590, 985}}},
        {"pivot at its corner, moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {10, 20},
         {100, 50},
         {{550, 980}, {650, 1030}}},
        {"anchored bottom-left", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50}, {{340, 860}, {390, 910}}},
        {"anchored top-right, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 50},
         {{680, 1000}, {730, 1050}}},
        {"stretched over the parent",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {{340, 860}, {740, 1060}}},
        {"stretched with padding",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {{350, 880}, {730, 1040}}},
        {"stretched and moved", {0, 0}, {1, 1}, {0, 0}, {5, 5}, {0, 0}, {{345, 865}, {745, 1065}}},
        {"a band along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {{340, 1030}, {740, 1060}}},
        {"a column on the left, half width",
         {0, 0},
         {0.5f, 1},
         {0, 0.5f},
         {0, 0},
         {0, 0},
         {{340, 860}, {540, 1060}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RectTransform& element = ui.AddElement(c.name, panel.transform(), {}, {});
        element.SetAnchors(c.anchorMin, c.anchorMax);
        element.SetPivot(c.pivot);
        element.SetAnchoredPosition(c.position);
        element.SetSizeDelta(c.sizeDelta);
        ui.Step();
        ExpectBox(element, c.expected);
        const Box box = c.expected;
        // Nothing here is scaled or turned, so the size must equal the extent of the box.
        EXPECT_NEAR(element.Size().x, box.max.x - box.min.x, 1e-3f);
        EXPECT_NEAR(element.Size().y, box.max.y - box.min.y, 1e-3f);
        // Keeps the elements of finished cases from piling up under the panel.
        ui.scene.Destroy(element.gameObject());
    }
}

TEST_F(RectTransformTest, StretchedChildrenFollowTheirParentsResizeAndFixedOnesKeepTheirSize) {
    engine::RectTransform& stretched = ui.AddElement("Stretched", panel.transform(), {}, {});
    stretched.Stretch();
    engine::RectTransform& fixed = ui.AddElement("Fixed", panel.transform(), {}, {100, 50});
    engine::RectTransform& grandchild = ui.AddElement("Grandchild", stretched.transform(), {}, {});
    // The left half of its parent at full height, so it depends on a rectangle that itself depends
    // on the panel.
    grandchild.SetAnchors({0, 0}, {0.5f, 1});
    grandchild.SetSizeDelta({});
    ui.Step();
    ExpectBox(stretched, {{340, 860}, {740, 1060}});
    ExpectBox(grandchild, {{340, 860}, {540, 1060}});

    // The panel grows about its centre, to 240 to 840 across and 810 to 1110 up. One step must
    // carry this down two levels, so a parent has to be laid out before its children. The fixed
    // child is anchored to the centre and doesn't move.
    panel.SetSizeDelta({600, 300});
    ui.Step();
    ExpectBox(stretched, {{240, 810}, {840, 1110}});
    ExpectBox(grandchild, {{240, 810}, {540, 1110}});
    ExpectBox(fixed, {{490, 935}, {590, 985}});
}

TEST_F(RectTransformTest, LayoutRecomputesOnlyWhatChanged) {
    std::vector<engine::RectTransform*> children;
    for (int i = 0; i < 10; ++i) {
        children.push_back(
            &ui.AddElement("Child" + std::to_string(i), panel.transform(), {0, i * 10.0f}, {20, 20}));
    }
    ui.Step();
    // The base for the counts below. The canvas's own root isn't among the eleven.
    const std::int64_t first = canvas.LayoutRecalculations();
    EXPECT_EQ(first, 11); // the panel and its children, once each

    ui.Step(3);
    EXPECT_EQ(canvas.LayoutRecalculations(), first) << "nothing changed, nothing is laid out";

    children[4]->SetSizeDelta({30, 30});
    ui.Step();
    EXPECT_EQ(canvas.LayoutRecalculations(), first + 1) << "one element changed";

    children[4]->SetSizeDelta({30, 30});
    ui.Step();
    EXPECT_EQ(canvas.LayoutRecalculations(), first + 1) << "the same value again is no change";

    // One for the panel and ten for its children, on top of the one from before. The children
    // count even though they have a fixed size, because their parent's size changed.
    panel.SetSizeDelta({500, 200});
    ui.Step();
    EXPECT_EQ(canvas.LayoutRecalculations(), first + 12) << "a parent's change reaches its children";

    // A scale or rotation moves the corners without a layout.
    children[0]->transform().SetLocalScale({2, 2, 1});
    ui.Step();
    EXPECT_EQ(canvas.LayoutRecalculations(), first + 12);

    // The panel moves with the root rectangle; its size, so its children's rectangles, stay.
    canvas.SetSafeArea({0, 40, 1080, 1800});
    ui.Step();
    EXPECT_EQ(canvas.LayoutRecalculations(), first + 13);
}

TEST_F(RectTransformTest, ScaleAndRotationApplyAboutThePivot) {
    struct Case {
        const char* name;
        Vec2 pivot;
        engine::Vec3 scale;
        float degrees;
        Box expected;
    };
    // The anchored position stays zero, so the pivot sits at (540, 960) in all rows and the
    // element spreads from there. Doubled about its centre, 100 units reach from 440 to 640;
    // doubled about its corner, from 540 to 740. The quarter turn is anticlockwise: the side that
    // ran right now runs up, and the side that ran up now runs left, to 440.
    const Case cases[] = {
        {"centre pivot, scaled up", {0.5f, 0.5f}, {2, 2, 1}, 0, {{440, 860}, {640, 1060}}},
        {"corner pivot, scaled up", {0, 0}, {2, 2, 1}, 0, {{540, 960}, {740, 1160}}},
        {"centre pivot, pressed down", {0.5f, 0.5f}, {0.9f, 0.9f, 1}, 0, {{495, 915}, {585, 1005}}},
        {"corner pivot, a quarter turn", {0, 0}, {1, 1, 1}, 90, {{440, 960}, {540, 1060}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RectTransform& element = ui.AddElement(c.name, panel.transform(), {}, {100, 100});
        element.SetPivot(c.pivot);
        element.transform().SetLocalScale(c.scale);
        element.transform().SetLocalEulerAngles({0, 0, c.degrees});
        ui.Step();
        ExpectBox(element, c.expected);
        ui.scene.Destroy(element.gameObject());
    }
}

} // namespace
