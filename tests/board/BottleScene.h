#pragma once
// A headless scene with a few bottles on it, stepped with a fixed frame time, and a recorder of
// the bottles' events with the frame each one came in. Each bottle is built like the game's
// template: glass (with one shared liquid material), border, lid, outline, two pour points on the
// lip, touch rectangle; ready bottles are initialised on a board of their own (drawing needs one).

#include "board/BottleView.h"
#include "board/LevelView.h"
#include "core/BottleConfig.h"
#include "core/ColorObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "presentation/BoundPoints.h"
#include "support/core/QuickBottleConfig.h"
#include "ui/RectTouchHelper.h"

#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace boardtest {

// A power of two, so sums of frame times are exact.
inline constexpr float kFrame = 1.0f / 64.0f;

// The test bottle's outline: 1.4 wide and 4 high around its origin, shoulders narrowing to a
// 1-unit mouth. The pour points sit on the mouth's corners.
inline const std::vector<engine::Vec2> kOutline = {{-0.7f, -2.0f}, {0.7f, -2.0f}, {0.7f, 1.0f},
                                                   {0.5f, 1.5f},   {0.5f, 2.0f},  {-0.5f, 2.0f},
                                                   {-0.5f, 1.5f},  {-0.7f, 1.0f}};
inline constexpr engine::Vec3 kLeftDrop{-0.5f, 2.0f, 0.0f};
inline constexpr engine::Vec3 kRightDrop{0.5f, 2.0f, 0.0f};

class BottleScene : public ::testing::Test {
protected:
    // The quick tuning (fill line 100 in a capacity of 125; lifts and drops 1 unit up; moves at 4
    // units per second, so a lift takes 16 frames; hands over for half a second, 32 frames), and a
    // pour tilts 30 degrees on its way, then 180 degrees per second (2.8125 a frame) towards the lip.
    BottleScene() {
        config.rotateSpeed = 36.0f;
        config.startAngle = 30.0f;
        decant::BottleView::ResetPickupState();
    }
    ~BottleScene() override { decant::BottleView::ResetPickupState(); }

    // A bottle with its glass, border, lid, outline, pour points and a 1 x 2 touch rectangle, not
    // yet initialised.
    decant::BottleView& MakeBottle(const std::string& name, engine::Vec3 position,
                                   std::vector<decant::ColorData> defaults = {}) {
        engine::GameObject& object = scene.CreateGameObject(name);
        object.transform().SetPosition(position);
        auto& bottle = object.AddComponent<decant::BottleView>(config);
        bottle.spriteRenderer = &object.AddComponent<engine::SpriteRenderer>();
        bottle.spriteRenderer->SetSharedMaterial(liquid);
        bottle.boundPoints = &object.AddComponent<decant::BoundPoints>(kOutline);
        for (const engine::Vec3 drop : {kLeftDrop, kRightDrop}) {
            engine::Transform& point =
                scene.CreateGameObject(name + ".Drop", &object.transform()).transform();
            point.SetLocalPosition(drop);
            bottle.dropTransforms.push_back(&point);
        }
        engine::GameObject& border = scene.CreateGameObject(name + ".Border", &object.transform());
        bottle.borderView = &border.AddComponent<engine::SpriteRenderer>();
        bottle.lidView = &scene.CreateGameObject(name + ".Lid", &object.transform());
        bottle.touchCollider = &object.AddComponent<decant::RectTouchHelper>();
        bottle.touchCollider->size = {1.0f, 2.0f};
        bottle.ConnectTouchArea();
        bottle.SetDefaultColors(std::move(defaults));
        return bottle;
    }

    decant::BottleView& MakeReadyBottle(const std::string& name, engine::Vec3 position,
                                        std::vector<decant::ColorData> defaults = {}) {
        decant::BottleView& bottle = MakeBottle(name, position, std::move(defaults));
        bottle.Init(&Host());
        return bottle;
    }

    // The board that ready bottles are initialised on; never started, so it serves no taps.
    decant::LevelView& Host() {
        if (_host == nullptr) _host = &scene.CreateGameObject("Host").AddComponent<decant::LevelView>();
        return *_host;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Step(kFrame);
    }
    // Steps until the condition holds; false when it did not within the limit.
    template <typename Condition> bool StepUntil(Condition condition, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }
    std::int64_t Frame() const { return scene.time().frameCount; }

    // "<tag>.<event>@<frame>" for the four events of each bottle given.
    void Record(decant::BottleView& bottle, const std::string& tag) {
        bottle.OnTap().Subscribe([this, tag] { Note(tag + ".OnTap"); });
        bottle.OnStartPutDown().Subscribe([this, tag] { Note(tag + ".OnStartPutDown"); });
        bottle.OnPutDownMoveDone().Subscribe([this, tag] { Note(tag + ".OnPutDownMoveDone"); });
        bottle.OnBuffedDone().Subscribe([this, tag] { Note(tag + ".OnBuffedDone"); });
    }
    void Note(const std::string& what) { events.push_back(what + "@" + std::to_string(Frame())); }
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    // No turn at all (either sign of the identity quaternion).
    static bool Upright(const decant::BottleView& bottle) {
        return engine::Quat::Angle(bottle.transform().Rotation(), engine::Quat::Identity()) == 0.0f;
    }

    static int Sum(const std::vector<decant::ColorData>& list) {
        return std::accumulate(list.begin(), list.end(), 0,
                               [](int s, const decant::ColorData& c) { return s + c.weight; });
    }

    decant::test::QuickBottleConfig config;
    decant::ColorObject red{"Red", {1, 0, 0, 1}}, blue{"Blue", {0, 0, 1, 1}}, green{"Green", {0, 1, 0, 1}};
    // Every glass draws with this one material.
    std::shared_ptr<engine::Material> liquid = std::make_shared<engine::Material>(nullptr, "Liquid");
    engine::Scene scene;
    std::vector<std::string> events;

private:
    decant::LevelView* _host = nullptr;
};

} // namespace boardtest
