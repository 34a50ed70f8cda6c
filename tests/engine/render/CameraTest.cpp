/*
 * Checks how a camera converts between world, viewport, screen and clip space, and how a scene
 * picks its cameras. Position, rotation, orthographic size and aspect together decide the
 * conversions, so the tests set these first and then map points, often in both directions.
 * Orthographic size is half the view's height, and the half width follows by multiplying it by the
 * aspect. The selection tests depend on creation order, because it settles which camera comes
 * first among equals.
 */
#include "engine/render/Camera.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Camera;
using engine::Vec3;

// Compares each axis on its own, so a failure shows which one is off.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    // Each camera gets its own object in the fixture's scene, which owns it; the returned
    // reference is good only while that object exists. The default position leaves the plane z = 0
    // ten units in front.
    Camera& MakeCamera(const std::string& name, Vec3 position = {0, 0, -10}) {
        auto& object = scene.CreateGameObject(name);
        object.transform().SetPosition(position);
        return object.AddComponent<Camera>();
    }
    // The fixture is built anew for each test, so cameras from one test never appear in another.
    engine::Scene scene;
};

TEST_F(CameraTest, ScreenCornersMapToTheEdgesOfTheOrthographicView) {
    Camera& camera = MakeCamera("camera", {1, 2, -10});
    camera.SetOrthographicSize(5);
    // Without SetPixelSize the camera assumes a 1080x1920 screen, so the half width is 5 * 0.5625
    // = 2.8125.
    const float halfWidth = 5.0f * 1080.0f / 1920.0f;

    struct Case {
        Vec3 screen;
        Vec3 world;
    };
    const std::vector<Case> cases = {
        {{540, 960, 10}, {1, 2, 0}},
        {{0, 0, 10}, {1 - halfWidth, -3, 0}},
        {{1080, 1920, 10}, {1 + halfWidth, 7, 0}},
        {{1080, 0, 5}, {1 + halfWidth, -3, -5}}, // z is the distance in front of the camera
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << ", " << c.screen.y);
        ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world);
        // The tolerance is wider because the result is in pixels: 1920 pixels cover 10 units, so
        // an error of one unit grows 192 times.
        ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, 1e-2f);
    }
    EXPECT_FLOAT_EQ(camera.Aspect(), 1080.0f / 1920.0f);
}

TEST_F(CameraTest, TheScreenItIsGivenSetsItsAspectAndItsScreenPoints) {
    // A landscape window: the view keeps its height and widens, and screen points are its pixels.
    Camera& camera = MakeCamera("camera", {0, 0, -10});
    camera.SetOrthographicSize(5);
    camera.SetPixelSize({1920, 1080});
    EXPECT_FLOAT_EQ(camera.Aspect(), 1920.0f / 1080.0f);
    // The height stays at 10 units, so the half width grows to 5 * 16 / 9, about 8.89.
    const float halfWidth = 5.0f * 1920.0f / 1080.0f;
    ExpectNear(camera.ScreenToWorldPoint({0, 0, 10}), {-halfWidth, -5, 0});
    ExpectNear(camera.ScreenToWorldPoint({1920, 1080, 10}), {halfWidth, 5, 0});
    ExpectNear(camera.WorldToScreenPoint({0, 0, 0}), {960, 540, 10}, 1e-2f);

    // A minimised window has no shape: the last one stays, rather than an aspect of 0 or infinity.
    for (const engine::ScreenSize empty :
         {engine::ScreenSize{0, 0}, engine::ScreenSize{0, 1080}, engine::ScreenSize{1920, 0}}) {
        camera.SetPixelSize(empty);
        EXPECT_EQ(camera.PixelSize(), (engine::ScreenSize{1920, 1080}));
    }
    // An aspect that was set wins over the screen's.
    camera.SetAspect(2.0f);
    EXPECT_FLOAT_EQ(camera.Aspect(), 2.0f);
}

TEST_F(CameraTest, ViewportAndScreenConversionsRoundTripForATurnedCamera) {
    Camera& camera = MakeCamera("camera", {3, -4, -10});
    camera.SetOrthographicSize(7.5f);
    camera.transform().SetEulerAngles({0, 0, 90});
    for (const Vec3 world : {Vec3{0, 0, 0}, Vec3{3, -4, 0}, Vec3{-2.5f, 6, 1}, Vec3{10, 10, -3}}) {
        SCOPED_TRACE(testing::Message() << world.x << ", " << world.y << ", " << world.z);
        // Points off the camera's plane and at different depths are included, so the round trip
        // also has to preserve the distance held in z.
        ExpectNear(camera.ViewportToWorldPoint(camera.WorldToViewportPoint(world)), world);
        ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(world)), world);
        const Vec3 viewport = camera.WorldToViewportPoint(world);
        ExpectNear(camera.ScreenToViewportPoint(camera.WorldToScreenPoint(world)), viewport);
    }
    // Turned a quarter counter-clockwise, the view's right edge points up in the world.
    const Vec3 rightEdge = camera.ViewportToWorldPoint({1.0f, 0.5f, 10});
    // The half width is 7.5 * 0.5625 = 4.21875, so the edge lies at y = 0.21875, straight above
    // the camera's position.
    ExpectNear(rightEdge, {3, -4 + 7.5f * camera.Aspect(), 0});
}

TEST_F(CameraTest, SetAspectWidensTheViewAndResetReturnsToTheDesignShape) {
    Camera& camera = MakeCamera("camera");
    camera.SetOrthographicSize(6);
    camera.SetAspect(0.75f);
    // The view's top-right corner is at 6 * 0.75 = 4.5 across and 6 up, so only the width follows
    // the aspect.
    ExpectNear(camera.ViewportToWorldPoint({1, 1, 10}), {4.5f, 6, 0});
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.Aspect(), 0.5625f);
}

TEST_F(CameraTest, ViewProjectionMapsTheViewOntoClipSpace) {
    Camera& camera = MakeCamera("camera", {2, 1, -10});
    camera.SetOrthographicSize(4);
    const engine::Mat4 viewProjection = camera.ViewProjectionMatrix();
    struct Case {
        Vec3 world;
        Vec3 clip;
    };
    const float halfWidth = 4 * camera.Aspect();
    // The planes lie 0.3 and 1000 units in front of the camera at z = -10, giving z = -9.7 and
    // 990. Clip depth runs from -1 at the near plane to 1 at the far plane.
    const std::vector<Case> cases = {
        {{2 + halfWidth, 5, -9.7f}, {1, 1, -1}}, // top-right corner on the near plane
        {{2 - halfWidth, -3, 990}, {-1, -1, 1}}, // bottom-left corner on the far plane
    };
    for (const Case& c : cases)
        ExpectNear(viewProjection.MultiplyPoint(c.world), c.clip);
}

TEST_F(CameraTest, MainIsTheFlaggedCameraElseTheFirstEnabledOne) {
    EXPECT_EQ(Camera::Main(scene), nullptr);
    Camera& disabled = MakeCamera("disabled");
    disabled.SetEnabled(false);
    Camera& inactive = MakeCamera("inactive");
    inactive.gameObject().SetActive(false);
    Camera& first = MakeCamera("first");
    Camera& second = MakeCamera("second");
    // The disabled and inactive cameras were created earlier, so this holds only if both are
    // skipped.
    EXPECT_EQ(Camera::Main(scene), &first);

    second.SetMain(true);
    EXPECT_EQ(Camera::Main(scene), &second);
    inactive.SetMain(true); // flagged, but not active
    EXPECT_EQ(Camera::Main(scene), &second);
    // The flag stays set on a camera that is turned off but no longer counts, so the choice falls
    // back to the first usable one.
    second.SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene), &first);
}

TEST_F(CameraTest, AllCamerasAreEnabledOnesInDepthThenCreationOrder) {
    Camera& a = MakeCamera("a");
    a.SetDepth(1);
    Camera& b = MakeCamera("b");
    b.SetDepth(-1);
    Camera& c = MakeCamera("c");
    c.SetDepth(1);
    MakeCamera("off").SetEnabled(false);
    // Lower depth comes first, so b leads. a and c share depth 1 and must keep their creation
    // order, which an unstable sort could swap.
    EXPECT_EQ(Camera::AllCameras(scene), (std::vector<Camera*>{&b, &a, &c}));
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    Camera& camera = MakeCamera("camera");
    // A new camera sees layers from 0 up to 31, one for each bit of a 32-bit mask.
    EXPECT_TRUE(camera.SeesLayer(0));
    EXPECT_TRUE(camera.SeesLayer(31));
    camera.SetCullingMask(1u << 5);
    EXPECT_TRUE(camera.SeesLayer(5));
    EXPECT_FALSE(camera.SeesLayer(0));
    // Layers outside 0 to 31 have no bit and need a range check before the shift, since shifting a
    // 32-bit value by 32 or by a negative amount is undefined in C++.
    EXPECT_FALSE(camera.SeesLayer(32));
    EXPECT_FALSE(camera.SeesLayer(-1));
}

} // namespace
