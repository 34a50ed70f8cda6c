// The two pieces over the sound service: the repeat guard, which drops an effect played again too
// soon (in real time), and the pitch player with its steps, reached through its shared instance.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "ui/SoundManager.h"
#include "ui/SoundManagerEvent.h"
#include "ui/SoundPitchPlayer.h"
#include "ui/SoundPitchPlayerInstance.h"
#include "ui/SoundPlayEffectAntiImmediately.h"

#include <gtest/gtest.h>

namespace {

// Makes a clip of 500 zero samples. What it holds does not matter here, since the tests count
// plays and read pitch and volume.
std::shared_ptr<const engine::AudioClip> Clip(const char* name) {
    return engine::AudioClip::FromSamples(name, std::vector<std::int16_t>(500), 1, 1000).Value();
}

// A sound event whose service has no switches (full volume), on the null backend.
class SoundPieces : public ::testing::Test {
protected:
    // Makes the service up front, so the errors about its missing switches are logged now and
    // cleared. Tests that count log lines then start from an empty log.
    SoundPieces() {
        engine::Log::SetStderrEnabled(false);
        soundEvent.soundManagerTemplate = &serviceTemplate;
        soundEvent.scene = &scene;
        (void)soundEvent.SoundManager();
        log.Clear(); // the service's "no switch" errors
    }
    ~SoundPieces() override { engine::Log::SetStderrEnabled(true); }

    // Builds a player on the same object as its audio source. The batch ends at return, so the
    // player is enabled when its event, shared instance, source and pitch range are all set.
    // Enabled earlier, it would have nothing to subscribe to and no instance to register with.
    decant::SoundPitchPlayer& MakePitchPlayer(float minPitch, float maxPitch, float step, bool repeat) {
        engine::GameObject& object = scene.CreateGameObject("combo");
        auto& source = object.AddComponent<engine::AudioSource>(backend);
        source.SetClip(Clip("combo"));
        engine::Scene::ConstructionBatch batch(scene);
        auto& player = object.AddComponent<decant::SoundPitchPlayer>();
        player.soundManagerEvent = &soundEvent;
        player.instanceObject = &instance;
        player.source = &source;
        player.minPitch = minPitch;
        player.maxPitch = maxPitch;
        player.pitchStep = step;
        player.repeatPitch = repeat;
        // The pitch starts at the bottom of the range, the point from which the expected steps are
        // counted.
        source.SetPitch(minPitch);
        return player;
    }

    engine::CapturingLogSink log;
    engine::NullAudioBackend backend;
    engine::Scene scene;
    engine::PrefabOf<decant::SoundManager> serviceTemplate{
        "SoundManager", [this](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& object = s.CreateGameObject("SoundManager", parent);
            object.AddComponent<decant::SoundManager>(backend);
            return object;
        }};
    decant::SoundManagerEvent soundEvent;
    decant::SoundPitchPlayerInstance instance;
};

TEST_F(SoundPieces, TheRepeatGuardDropsTheSameClipWithinDeltaTimeOfRealTime) {
    struct Request {
        const char* clip;
        double realtime;
        bool plays;
    };
    struct Case {
        const char* what;
        std::vector<Request> requests;
    };
    // With a deltaTime of 0.2, "a" at 1.10 comes 0.10 s after its last play and is dropped, while
    // "b" has its own time and plays. "a" at 1.25 is measured from 1.00, not from the dropped
    // request, which would give 0.15 and drop it too. In the second case, a clip not yet played
    // counts as played at 0, so 0.15 is too soon and 0.25 is not.
    const std::vector<Case> cases = {
        {"the same clip at 1.00, 1.10 and 1.25 s, another at 1.10 s",
         {{"a", 1.00, true}, {"a", 1.10, false}, {"b", 1.10, true}, {"a", 1.25, true}}},
        {"the first request before deltaTime has passed since the start",
         {{"a", 0.15, false}, {"a", 0.25, true}}},
    };
    // Made once, so that requests with the same letter pass the same clip object to the guard.
    const std::map<std::string, std::shared_ptr<const engine::AudioClip>> clips = {{"a", Clip("a")},
                                                                                   {"b", Clip("b")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clock and guard are new for each case, so no play times carry over from the one before.
        engine::Time clock;
        decant::SoundPlayEffectAntiImmediately guard;
        guard.deltaTime = 0.2f;
        guard.soundManagerEvent = &soundEvent;
        guard.clock = &clock;
        for (const Request& r : c.requests) {
            SCOPED_TRACE(::testing::Message() << r.clip << " at " << r.realtime);
            clock.realtimeSinceStartup = r.realtime;
            clock.time = 0.0; // the scaled game time stands still (paused) and must not matter
            const int before = backend.OneShotsStarted();
            guard.PlayEffect(clips.at(r.clip));
            EXPECT_EQ(backend.OneShotsStarted() - before, r.plays ? 1 : 0);
            if (r.plays) {
                // The recorded time is the real one. The game time is held at 0 and would show up
                // here if the guard used it.
                EXPECT_EQ(guard.GetPlayTime(clips.at(r.clip)), r.realtime);
            }
        }
    }
}

TEST_F(SoundPieces, PitchStepsRiseAndEitherWrapOrStayAtTheTop) {
    struct Case {
        bool repeat;
        std::vector<float> pitches; // after each IncreasePitch
    };
    // Steps of 0.2 from 1.0 give 1.2 and 1.4, and the next would be 1.6, above the top of 1.5.
    // With repeatPitch it goes back to 1.0 and rises again to 1.2, and without it it stops at 1.5
    // and stays there.
    for (const Case& c : {Case{true, {1.2f, 1.4f, 1.0f, 1.2f}}, Case{false, {1.2f, 1.4f, 1.5f, 1.5f}}}) {
        SCOPED_TRACE(c.repeat ? "repeatPitch" : "no repeatPitch");
        decant::SoundPitchPlayer& player = MakePitchPlayer(1.0f, 1.5f, 0.2f, c.repeat);
        for (const float expected : c.pitches) {
            player.IncreasePitch();
            // Adding 0.2 again and again in floats leaves small rounding errors, so the steps are
            // compared with a tolerance. ResetPitch must give the exact minimum.
            EXPECT_NEAR(player.Pitch(), expected, 1e-5f);
        }
        EXPECT_EQ(backend.OneShotsStarted(), 0) << "stepping does not play";
        player.ResetPitch();
        EXPECT_EQ(player.Pitch(), 1.0f);
    }
}

TEST_F(SoundPieces, PlayAtAPercentPlaysAtThatShareOfThePitchRange) {
    decant::SoundPitchPlayer& player = MakePitchPlayer(1.0f, 1.5f, 0.2f, true);
    struct Case {
        float percent, pitch;
    };
    // The pitch is 1.0 plus the share times the range of 0.5, so a half gives 1.25. A share
    // outside 0 to 1 is held to the nearer end: -1 gives 1.0 and 3 gives 1.5.
    for (const Case c : {Case{0.5f, 1.25f}, Case{0.0f, 1.0f}, Case{-1.0f, 1.0f}, Case{3.0f, 1.5f}}) {
        SCOPED_TRACE(c.percent);
        const int before = backend.OneShotsStarted();
        // Goes through the shared instance and not the player, so it also shows that the player
        // registered itself when it was enabled.
        instance.Play(c.percent);
        EXPECT_EQ(backend.OneShotsStarted() - before, 1);
        EXPECT_FLOAT_EQ(backend.OneShots().back().pitch, c.pitch);
        EXPECT_FLOAT_EQ(player.Pitch(), c.pitch);
    }
}

TEST_F(SoundPieces, APitchPlayerFollowsTheEffectVolumeWhileEnabled) {
    decant::SoundPitchPlayer& player = MakePitchPlayer(1.0f, 1.5f, 0.2f, true);
    auto* service = dynamic_cast<decant::SoundManager*>(soundEvent.LiveSoundManager());
    // Set on the service directly, so the player can hear of it only through its subscription to
    // the sound event.
    service->SetSoundVolume(0.0f);
    EXPECT_EQ(player.source->Volume(), 0.0f);
    service->SetSoundVolume(1.0f);
    EXPECT_EQ(player.source->Volume(), 1.0f);
    player.SetEnabled(false);
    service->SetSoundVolume(0.0f);
    EXPECT_EQ(player.source->Volume(), 1.0f) << "unsubscribed when disabled";
    player.SetEnabled(true);
    EXPECT_EQ(player.source->Volume(), 0.0f) << "takes the volume again when enabled";
}

TEST_F(SoundPieces, DisablingAfterTheServiceWasMadeAgainLeavesTheNewServicesListenersAlone) {
    decant::SoundPitchPlayer& player = MakePitchPlayer(1.0f, 1.5f, 0.2f, true);
    auto* first = dynamic_cast<decant::SoundManager*>(soundEvent.LiveSoundManager());
    scene.Destroy(first->gameObject());
    scene.Step(0.01f);
    // The next service starts its tokens where the first did: the player's token names someone
    // else's subscription there.
    std::vector<float> told;
    // No service is live at this point, so asking for the event makes the second one, and this
    // listener is the first to subscribe to it.
    soundEvent.OnSoundVolumeChanged().Subscribe([&](float v) { told.push_back(v); });
    // The player still holds its token from the first service. If it gave that token to the new
    // one, this test's listener would be removed and told would stay empty below.
    player.SetEnabled(false);
    dynamic_cast<decant::SoundManager*>(soundEvent.LiveSoundManager())->SetSoundVolume(0.0f);
    EXPECT_EQ(told, std::vector<float>{0.0f});
}

TEST_F(SoundPieces, APitchPlayerThatIsGoneIgnoresEveryCall) {
    decant::SoundPitchPlayer& player = MakePitchPlayer(1.0f, 1.5f, 0.2f, true);
    EXPECT_EQ(instance.Instance(), &player);
    scene.Destroy(player.gameObject());
    scene.Step(0.01f);
    EXPECT_EQ(instance.Instance(), nullptr);
    // Four calls without a live player. Each must do nothing but log one line, which gives the
    // count of four below.
    instance.IncreasePitch();
    instance.Play();
    instance.Play(0.5f);
    instance.ResetPitch();
    EXPECT_EQ(backend.OneShotsStarted(), 0);
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "No pitch player: IncreasePitch skipped"));

    // A new player takes the empty place in the shared instance when it is enabled, and calls made
    // through the instance work again.
    decant::SoundPitchPlayer& next = MakePitchPlayer(1.0f, 1.5f, 0.2f, true);
    instance.Play();
    EXPECT_EQ(instance.Instance(), &next);
    EXPECT_EQ(backend.OneShotsStarted(), 1);
}

} // namespace
