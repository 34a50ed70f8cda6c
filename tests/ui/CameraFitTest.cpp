// CameraFixAspect: the orthographic size that keeps a reference area in view, blended by match,
// made at enable and at each UpdateView, with the code callbacks before the authored ones; without
// a camera, an error and nothing else.

#include "ui/CameraFit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::CameraFixAspect;

class CameraFitTest : public ::testing::Test {
protected:
    CameraFitTest() {
        camera = &scene.CreateGameObject("Camera").AddComponent<engine::Camera>();
        camera->SetOrthographicSize(1.0f);
    }
    // A fitter made inactive, wired, then enabled: its fit at enable sees the wiring.
    CameraFixAspect& MakeFitter(engine::Vec2 reference, float match, engine::Camera* fitted) {
        engine::GameObject& object = scene.CreateGameObject("Fitter");
        object.SetActive(false);
        auto& fitter = object.AddComponent<CameraFixAspect>();
        fitter.cam = fitted;
        fitter.referenceWorldSize = reference;
        fitter.match = match;
        fitter.SubscribeOnFit([this] { calls.push_back("OnFit"); });
        fitter.onFit.AddListener([this] { calls.push_back("onFit"); });
        object.SetActive(true);
        return fitter;
    }

    engine::Scene scene;
    engine::Camera* camera = nullptr;
    std::vector<std::string> calls;
};

TEST_F(CameraFitTest, TheSizeShowsTheReferenceWidthTheHeightOrABlendByMatch) {
    struct Case {
        const char* name;
        engine::Vec2 reference;
        float aspect;
        float match;
        float size;
    };
    const std::vector<Case> cases = {
        {"width kept, narrow screen", {6, 10}, 0.5f, 0.0f, 6.0f},
        {"height kept, wider screen", {6, 10}, 0.75f, 1.0f, 5.0f},
        {"halfway between 8 and 10 high", {6, 10}, 0.75f, 0.5f, 4.5f},
        {"match below 0 counts as 0", {6, 10}, 0.5f, -1.0f, 6.0f},
        {"match above 1 counts as 1", {6, 10}, 0.5f, 3.0f, 5.0f},
        {"landscape, width kept", {10.8f, 19.2f}, 16.0f / 9.0f, 0.0f, 3.0375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->SetAspect(c.aspect);
        CameraFixAspect& fitter = MakeFitter(c.reference, c.match, camera);
        EXPECT_NEAR(camera->OrthographicSize(), c.size, 1e-4f);
        EXPECT_NEAR(CameraFixAspect::OrthographicSizeFor(c.reference, c.aspect, c.match), c.size, 1e-4f);
        scene.Destroy(fitter.gameObject());
    }
}

TEST_F(CameraFitTest, FitsAtEnableAndAtEachUpdateViewButNotByItself) {
    camera->SetAspect(0.5f);
    CameraFixAspect& fitter = MakeFitter({6, 10}, 0.0f, camera);
    EXPECT_EQ(calls, (std::vector<std::string>{"OnFit", "onFit"}));
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 6.0f);

    // A new shape alone changes nothing until the host asks again.
    camera->SetAspect(1.0f);
    scene.Step(0.016f);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 6.0f);
    fitter.UpdateView();
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 3.0f);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(CameraFitTest, WithoutACameraItLogsAndChangesNothing) {
    engine::CapturingLogSink log;
    CameraFixAspect& unset = MakeFitter({6, 10}, 0.0f, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Camera is Null!"));
    EXPECT_TRUE(calls.empty());

    // A camera destroyed after it was set is as good as none.
    scene.Destroy(unset.gameObject());
    CameraFixAspect& fitter = MakeFitter({6, 10}, 0.0f, camera);
    calls.clear();
    log.Clear();
    scene.Destroy(camera->gameObject());
    scene.Step(0.016f);
    fitter.UpdateView();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Camera is Null!"));
    EXPECT_TRUE(calls.empty());
}

} // namespace
