// The sound service through its shared event: made on first use, following the saved sound and
// music switches, loops kept per clip, and a service that is gone made again rather than reached.

#include "ui/SoundManager.h"

#include "data/MemoryDataStorage.h"
#include "data/SavedDataBoolObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "support/TempDir.h"
#include "ui/SoundManagerEvent.h"

#include <gtest/gtest.h>

namespace {

using decant::SavedDataBoolObject;

// Makes a clip of zero samples, 1000 for each second asked for: the default gives 1000 samples,
// and 0.5 would give 500. Each call makes a new clip object, even for the same name.
std::shared_ptr<const engine::AudioClip> Clip(const char* name, float seconds = 1.0f) {
    return engine::AudioClip::FromSamples(
               name, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000)), 1, 1000)
        .Value();
}

// The saved switches, the service's template and the sound event, as the game wires them.
class SoundScene : public ::testing::Test {
protected:
    // Both switches store into one in-memory storage under different keys, so a test can preset
    // and read them there. The event gets its template and scene here, but no service is made
    // until a test uses the event.
    SoundScene() {
        engine::Log::SetStderrEnabled(false);
        engine::Application::ResetForTesting();
        engine::Application::Current().SetDataDirectory(engine::DataDirectory(folder.Path()));
        for (SavedDataBoolObject* s : {&soundOn, &musicOn})
            s->sourceData.objTarget = &storage;
        soundOn.dataKey = "SoundOn";
        musicOn.dataKey = "MusicOn";
        soundEvent.soundManagerTemplate = &serviceTemplate;
        soundEvent.scene = &scene;
    }
    ~SoundScene() override {
        engine::Application::ResetForTesting();
        engine::Log::SetStderrEnabled(true);
    }

    // The switches as the save has them (neither is assigned in these tests before it is read).
    void Saved(bool sound, bool music) {
        storage.SetData("SoundOn", decant::DataValue(sound));
        storage.SetData("MusicOn", decant::DataValue(music));
    }
    // Asks for the live service without making one, so looking does not change servicesMade. It
    // gives null when there is none, since a dynamic_cast of null is null.
    decant::SoundManager* Service() const {
        return dynamic_cast<decant::SoundManager*>(soundEvent.LiveSoundManager());
    }
    // The source must have a voice in this backend, because the result of Find is followed without
    // a check.
    const engine::NullAudioBackend::Voice& VoiceOf(const engine::Handle<engine::AudioSource>& source) const {
        return *backend.Find(source->Voice());
    }

    decant::test::TempDir folder;
    decant::test::MemoryDataStorage storage;
    SavedDataBoolObject soundOn{true};
    SavedDataBoolObject musicOn{true};
    engine::NullAudioBackend backend;
    engine::Scene scene;
    // Raised each time the template builds a service, which is how the tests tell a service made
    // again from one kept.
    int servicesMade = 0;
    // The switches are assigned after AddComponent has returned, so the service cannot have read
    // them while it was being added. Their saved values have to take effect when it is initialised
    // later.
    engine::PrefabOf<decant::SoundManager> serviceTemplate{
        "SoundManager", [this](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
            ++servicesMade;
            engine::GameObject& object = s.CreateGameObject("SoundManager", parent);
            auto& service = object.AddComponent<decant::SoundManager>(backend);
            service.soundOnSwitch = &soundOn;
            service.musicOnSwitch = &musicOn;
            return object;
        }};
    decant::SoundManagerEvent soundEvent;
    engine::CapturingLogSink log;
};

TEST_F(SoundScene, TheFirstEffectOrLoopMakesTheServiceAndStopLoopNeverDoes) {
    struct Case {
        const char* call;
        // None of the lambdas captures anything, so they convert to a plain function pointer and
        // the table can hold them.
        void (*use)(decant::SoundManagerEvent&, const decant::SoundClip&);
        bool makes;
    };
    const std::vector<Case> cases = {
        {"StopLoop(clip)", [](decant::SoundManagerEvent& e, const decant::SoundClip& c) { e.StopLoop(c); },
         false},
        {"StopLoop(source)",
         [](decant::SoundManagerEvent& e, const decant::SoundClip&) {
             e.StopLoop(engine::Handle<engine::AudioSource>());
         },
         false},
        {"PlayEffect", [](decant::SoundManagerEvent& e, const decant::SoundClip& c) { e.PlayEffect(c); },
         true},
        {"PlayLoop", [](decant::SoundManagerEvent& e, const decant::SoundClip& c) { e.PlayALoop(c); }, true},
        {"SoundVolume", [](decant::SoundManagerEvent& e, const decant::SoundClip&) { (void)e.SoundVolume(); },
         true},
    };
    const auto clip = Clip("click");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // A new event for each case has no service yet, whatever the earlier cases made. The
        // counter is shared by all of them, so the checks compare it with its value before the
        // call.
        decant::SoundManagerEvent fresh;
        fresh.soundManagerTemplate = &serviceTemplate;
        fresh.scene = &scene;
        const int before = servicesMade;
        c.use(fresh, clip);
        EXPECT_EQ(servicesMade - before, c.makes ? 1 : 0);
        ASSERT_EQ(fresh.LiveSoundManager() != nullptr, c.makes);
        // The second use shows that a service already made is used again, and that a second
        // StopLoop still makes none.
        c.use(fresh, clip);
        EXPECT_EQ(servicesMade - before, c.makes ? 1 : 0) << "one service for the run";
    }
}

TEST_F(SoundScene, TheServiceIsInitialisedWhenMadeAndSurvivesSceneChanges) {
    soundEvent.PlayEffect(Clip("click"));
    decant::SoundManager* service = Service();
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(service->Initialized());
    EXPECT_EQ(backend.OneShotsStarted(), 1);
    // Unloading the scene's objects and running a frame must leave the very same service, which
    // comparing the pointer with the earlier one shows.
    scene.UnloadSceneObjects();
    scene.Step(0.01f);
    EXPECT_EQ(Service(), service);
}

TEST_F(SoundScene, AServiceThatIsGoneIsMadeAgainNotReached) {
    soundEvent.PlayLoop(Clip("music"));
    ASSERT_NE(Service(), nullptr);
    scene.Destroy(Service()->gameObject());
    scene.Step(0.01f);
    // The event must notice that its service is gone and give null, not the old address.
    EXPECT_EQ(soundEvent.LiveSoundManager(), nullptr);
    soundEvent.StopLoop(Clip("music")); // nothing to stop, and nothing freed is touched
    EXPECT_EQ(servicesMade, 1);
    soundEvent.PlayEffect(Clip("click"));
    // PlayEffect finds no live service and has the template build a second one. The backend
    // belongs to the fixture and outlives both, so its count of one effect is that of the new
    // service.
    EXPECT_EQ(servicesMade, 2);
    EXPECT_EQ(backend.OneShotsStarted(), 1);
}

TEST_F(SoundScene, TheSwitchesSetTheVolumesAtInitAndAfterAndAreSaved) {
    struct Case {
        bool savedSound, savedMusic;
        float sound, music;
    };
    for (const Case c :
         {Case{true, true, 1.0f, 1.0f}, Case{false, true, 0.0f, 1.0f}, Case{true, false, 1.0f, 0.0f}}) {
        SCOPED_TRACE(::testing::Message() << "sound " << c.savedSound << ", music " << c.savedMusic);
        // The storage is filled before the event is first used, because the service takes its
        // starting volumes from the switches when it is made.
        Saved(c.savedSound, c.savedMusic);
        decant::SoundManagerEvent event;
        event.soundManagerTemplate = &serviceTemplate;
        event.scene = &scene;
        // This call makes the service. The volumes are exactly 0 or 1, so comparing floats for
        // equality is sound.
        EXPECT_EQ(event.SoundVolume(), c.sound);
        EXPECT_EQ(event.MusicVolume(), c.music);
        // Ends this case's service, so that no service of an earlier case is left to follow the
        // switches in the next one.
        scene.Destroy(dynamic_cast<decant::SoundManager*>(event.LiveSoundManager())->gameObject());
        scene.Step(0.01f);
    }
}

TEST_F(SoundScene, WithMusicOffANewLoopStartsSilentAndTurningItOnRaisesEveryLoopToOne) {
    Saved(true, false);
    const auto music = soundEvent.PlayLoop(Clip("music"));
    const auto ambience = soundEvent.PlayLoop(Clip("ambience"));
    ASSERT_TRUE(music && ambience);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->Loop());
    // A loop started with music off still plays, silently. That is why turning music on needs no
    // restart and just raises the volume.
    EXPECT_EQ(music->Volume(), 0.0f);
    EXPECT_EQ(ambience->Volume(), 0.0f);

    std::vector<float> told;
    soundEvent.OnMusicVolumeChanged().Subscribe([&](float v) { told.push_back(v); });
    // One assignment has to reach both loops, the subscriber and the storage. Two entries in told
    // would mean that the service had handled the change twice.
    musicOn.SetValue(true);
    EXPECT_EQ(music->Volume(), 1.0f);
    EXPECT_EQ(ambience->Volume(), 1.0f);
    EXPECT_EQ(told, std::vector<float>{1.0f}) << "the service follows the switch once";
    EXPECT_EQ(std::get<bool>(*storage.GetDataDict()->Dict().Find("MusicOn")), true);
}

TEST_F(SoundScene, PlayLoopTwiceWithOneClipRestartsItsOneSource) {
    const auto clip = Clip("music");
    const auto first = soundEvent.PlayLoop(clip);
    // Moves playback on by 0.4 s, so that a time of 0 after the second PlayLoop proves a restart.
    backend.Update(0.4);
    const auto second = soundEvent.PlayLoop(clip);
    EXPECT_EQ(first, second);
    // Two plays on one voice show that the clip kept its source and did not get a second one.
    EXPECT_EQ(VoiceOf(second).plays, 2);
    EXPECT_EQ(second->Time(), 0.0f);
    EXPECT_EQ(Service()->GetLoopingSource(clip), first);

    soundEvent.StopLoop(clip);
    // The handle can still be used after StopLoop: the source is stopped, not removed.
    EXPECT_FALSE(first->IsPlaying());
}

TEST_F(SoundScene, EffectsOverlapOnTheEffectSourceAndTheSoundSwitchMutesThem) {
    soundEvent.PlayEffect(Clip("click"));
    soundEvent.PlayEffect(Clip("complete"));
    ASSERT_EQ(backend.OneShots().size(), 2u);
    std::vector<float> told;
    soundEvent.OnSoundVolumeChanged().Subscribe([&](float v) { told.push_back(v); });
    soundOn.SetValue(false);
    EXPECT_EQ(soundEvent.SoundVolume(), 0.0f);
    // The first effect started before the switch was turned off, so muting must also reach effects
    // that are already playing.
    EXPECT_EQ(backend.OneShots()[0].volume, 0.0f);
    EXPECT_EQ(told, std::vector<float>{0.0f});
    EXPECT_EQ(std::get<bool>(*storage.GetDataDict()->Dict().Find("SoundOn")), false);
}

TEST_F(SoundScene, WithoutATemplateNothingPlaysAndOneErrorSaysWhy) {
    decant::SoundManagerEvent bare;
    bare.PlayEffect(Clip("click"));
    bare.PlayLoop(Clip("music"));
    // With no service to ask, the volume falls back to full, 1.0.
    EXPECT_EQ(bare.SoundVolume(), 1.0f);
    EXPECT_EQ(backend.OneShotsStarted(), 0);
    // Three calls need a service and find no template, yet the log holds a single line: the error
    // is not repeated for each call.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.ContainsText("No sound service: the sound event has no template"));
}

} // namespace
