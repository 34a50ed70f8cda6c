// EnableLogTrick: a hold sampled every half second unlocks logging, the unlock is stored in the
// preferences and turns logging back on in a later run; a release between samples resets the count.

#include "ui/EnableLogTrick.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "support/TempDir.h"
#include "support/input/InputHooks.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using decant::EnableLogTrick;
using engine::InputEvent;

// Two frames of a quarter second are one sample: frames longer than a third of a second would be
// cut to that much game time.
constexpr float kFrame = 0.25f;

class EnableLogTrickTest : public ::testing::Test {
protected:
    EnableLogTrickTest() {
        engine::Log::SetStderrEnabled(false);
        scene = std::make_unique<engine::Scene>();
        scene->SetFrameHooks(&hooks);
    }
    ~EnableLogTrickTest() override {
        scene.reset();
        engine::Log::SetEnabled(true);
        engine::Log::SetStderrEnabled(true);
    }

    // A fresh run: a new scene and preferences read again from the same folder, logging off.
    void NewRun() {
        scene = std::make_unique<engine::Scene>();
        scene->SetFrameHooks(&hooks);
        prefs = std::make_unique<engine::Prefs>(engine::DataDirectory(folder.Path()));
        engine::Log::SetEnabled(false);
    }

    void SetHeld(bool held) {
        if (held == _held) return;
        _held = held;
        input.Enqueue(held ? InputEvent::PointerDown({100, 100}) : InputEvent::PointerUp({100, 100}));
    }

    EnableLogTrick& MakeTrick(float holdRequireTime, engine::Prefs* storedPrefs) {
        const engine::Scene::ConstructionBatch batch(*scene);
        auto& trick = scene->CreateGameObject("LogTrick").AddComponent<EnableLogTrick>();
        trick.holdRequireTime = holdRequireTime;
        trick.input = &input;
        trick.prefs = storedPrefs;
        return trick;
    }

    // Holds or releases before each sample as `pattern` says, the first sample being the one at
    // enable; gives the sample (from 1) at which logging came on, if it did.
    std::optional<int> Play(float holdRequireTime, const std::vector<bool>& pattern) {
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            SetHeld(pattern[i]);
            if (i == 0) {
                scene->Step(kFrame); // the press reaches the input before the trick's first sample
                MakeTrick(holdRequireTime, prefs.get());
            } else {
                scene->Step(kFrame);
                scene->Step(kFrame);
            }
            if (engine::Log::Enabled()) return static_cast<int>(i) + 1;
        }
        return std::nullopt;
    }

    decant::test::TempDir folder;
    engine::CapturingLogSink log;
    engine::Input input;
    decant::test::InputHooks hooks{input};
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::Prefs> prefs;
    bool _held = false;
};

TEST_F(EnableLogTrickTest, AContinuousHoldCountedInHalfSecondsUnlocksLogging) {
    const bool H = true;
    const bool r = false;
    struct Case {
        std::string what;
        float holdRequireTime;
        std::vector<bool> pattern;
        std::optional<int> unlockedAt;
    };
    const std::vector<Case> cases = {
        {"held from the start: the sixth sample", 3.0f, {H, H, H, H, H, H, H}, 6},
        {"five samples are not enough", 3.0f, {H, H, H, H, H}, std::nullopt},
        {"a release starts the count again", 3.0f, {H, H, H, H, r, H, H, H, H, H, H, H}, 11},
        {"a hold that starts later", 1.0f, {r, r, H, H}, 4},
        {"a half-second requirement needs one sample", 0.5f, {H}, 1},
        {"never held", 0.5f, {r, r, r, r}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewRun();
        prefs->DeleteAll();
        SetHeld(false);
        scene->Step(kFrame);
        EXPECT_EQ(Play(c.holdRequireTime, c.pattern), c.unlockedAt);
        EXPECT_EQ(prefs->GetInt("NeedEnableLog"), c.unlockedAt ? 1 : 0);
        engine::Log::SetEnabled(true);
    }
}

TEST_F(EnableLogTrickTest, TheUnlockIsLoggedStoredAndKeptInTheNextRun) {
    NewRun();
    ASSERT_EQ(Play(3.0f, {true, true, true, true, true, true}), 6);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Log Enabled! Because User Hold In 3s"));

    NewRun();
    SetHeld(false);
    EnableLogTrick& trick = MakeTrick(3.0f, prefs.get());
    EXPECT_TRUE(trick.NeedEnable());
    EXPECT_TRUE(engine::Log::Enabled()) << "at the first sample of the next run";

    // The start-up settings may turn logging off again; the next sample turns it back on.
    engine::Log::SetEnabled(false);
    scene->Step(kFrame);
    EXPECT_FALSE(engine::Log::Enabled());
    scene->Step(kFrame);
    EXPECT_TRUE(engine::Log::Enabled());
}

TEST_F(EnableLogTrickTest, WithoutPreferencesTheUnlockLastsThisRunOnly) {
    NewRun();
    SetHeld(true);
    scene->Step(kFrame);
    EnableLogTrick& trick = MakeTrick(0.5f, nullptr);
    EXPECT_TRUE(engine::Log::Enabled());
    EXPECT_TRUE(trick.NeedEnable());
    EXPECT_FALSE(prefs->HasKey("NeedEnableLog"));
}

} // namespace
