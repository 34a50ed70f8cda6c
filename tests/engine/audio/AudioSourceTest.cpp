// An audio source on the null backend, whose clock runs in Update like a device's: playing,
// restarting, seeking, looping, one-shots over the clip, and what disabling and destroying do.

#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioSource;
using engine::NullAudioBackend;

// A silent clip of the given length at 1000 Hz, so times are exact in samples.
std::shared_ptr<const engine::AudioClip> Clip(float seconds, const char* name = "clip") {
    return engine::AudioClip::FromSamples(
               name, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000)), 1, 1000)
        .Value();
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSource& MakeSource(std::shared_ptr<const engine::AudioClip> clip = Clip(1.0f)) {
        // Points at the newest speaker only; those from earlier calls stay in the scene.
        object = &scene.CreateGameObject("speaker");
        auto& source = object->AddComponent<AudioSource>(backend);
        source.SetClip(std::move(clip));
        return source;
    }
    // The source's voice must still exist, as the result of Find is dereferenced unchecked. A test
    // of a freed voice calls Find itself.
    const NullAudioBackend::Voice& VoiceOf(const AudioSource& source) const {
        return *backend.Find(source.Voice());
    }

    // Declared before the scene, so it is destroyed after it: the sources in the scene refer to
    // this backend.
    NullAudioBackend backend;
    engine::Scene scene;
    engine::GameObject* object = nullptr;
    engine::CapturingLogSink log;
};

TEST_F(AudioSourceTest, AClipPlaysOnceToItsEndAtItsPitch) {
    struct Case {
        float pitch;
        double secondsToEnd;
    };
    // Pitch scales the clock: at pitch 2, 0.375 s of updates moves the clip 0.75 s, and the
    // one-second clip ends after 0.5 s.
    for (const Case c : {Case{1.0f, 1.0}, Case{2.0f, 0.5}, Case{0.5f, 2.0}}) {
        SCOPED_TRACE(c.pitch);
        AudioSource& source = MakeSource();
        source.SetPitch(c.pitch);
        source.Play();
        backend.Update(c.secondsToEnd * 0.75);
        EXPECT_TRUE(source.IsPlaying());
        // Time is the position in the clip, so it reads 0.75 at every pitch. Once the clip has
        // ended it goes back to 0.
        EXPECT_NEAR(source.Time(), 0.75f, 1e-4f);
        backend.Update(c.secondsToEnd * 0.25);
        EXPECT_FALSE(source.IsPlaying());
        EXPECT_EQ(source.Time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, PlayOnAPlayingSourceRestartsItAndAskingFirstKeepsItGoing) {
    AudioSource& source = MakeSource();
    source.Play();
    backend.Update(0.4);
    // The guard finds the source playing and skips Play, so the position and the count of plays
    // stay as they were. The bare Play below starts again from 0.
    if (!source.IsPlaying()) source.Play();
    EXPECT_NEAR(source.Time(), 0.4f, 1e-4f);
    EXPECT_EQ(VoiceOf(source).plays, 1);
    source.Play();
    EXPECT_EQ(source.Time(), 0.0f);
    EXPECT_EQ(VoiceOf(source).plays, 2);
}

TEST_F(AudioSourceTest, ATimeSetWhileStoppedIsWhereTheNextPlayStarts) {
    AudioSource& source = MakeSource();
    source.SetTime(0.6f);
    source.Play();
    backend.Update(0.1);
    EXPECT_NEAR(source.Time(), 0.7f, 1e-4f);
    // Setting the time while playing moves the position without stopping the source.
    source.SetTime(0.2f);
    EXPECT_NEAR(source.Time(), 0.2f, 1e-4f);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, ATimeOutsideTheClipIsRefusedWithAWarning) {
    AudioSource& source = MakeSource();
    source.SetTime(0.5f);
    // The valid range is from 0 up to, but not including, the length: 1.0 is refused for a
    // one-second clip. A refused time leaves the earlier 0.5 in place.
    for (const float seconds : {-0.1f, 1.0f, 5.0f}) {
        SCOPED_TRACE(seconds);
        log.Clear();
        source.SetTime(seconds);
        EXPECT_TRUE(log.ContainsText("Cannot set the time to")) << ::testing::PrintToString(log.Messages());
        EXPECT_NEAR(source.Time(), 0.5f, 1e-4f);
    }
    source.SetClip(nullptr);
    log.Clear();
    source.SetTime(0.1f);
    EXPECT_TRUE(log.ContainsText("the source has no clip"));
}

TEST_F(AudioSourceTest, ALoopWrapsAndPlaysOn) {
    AudioSource& source = MakeSource();
    source.SetLoop(true);
    source.Play();
    // One update longer than two passes: 2.25 s over a one-second clip must wrap twice and leave
    // 0.25.
    backend.Update(2.25);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.25f, 1e-4f);
}

TEST_F(AudioSourceTest, OneShotsOverlapFollowTheVolumeAndStopWithTheSource) {
    AudioSource& source = MakeSource();
    source.SetVolume(0.8f);
    source.Play();
    source.PlayOneShot(Clip(0.5f, "a"));
    backend.Update(0.1);
    // A one-shot's own scale multiplies the source's volume: 0.8 * 0.5 = 0.4.
    source.PlayOneShot(Clip(0.5f, "b"), 0.5f);
    ASSERT_EQ(backend.OneShots().size(), 2u);
    EXPECT_FLOAT_EQ(backend.OneShots()[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(backend.OneShots()[1].volume, 0.4f);
    EXPECT_TRUE(source.IsPlaying());

    // A change of volume also reaches one-shots that are already sounding.
    source.SetVolume(0.0f);
    EXPECT_EQ(backend.OneShots()[0].volume, 0.0f);
    // Now at 0.55 s: "a" has passed its 0.5 s, while "b", started 0.1 s later, has played only
    // 0.45 s.
    backend.Update(0.45);
    EXPECT_EQ(backend.OneShots().size(), 1u) << "the first one-shot has ended";
    source.Stop();
    EXPECT_TRUE(backend.OneShots().empty());
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClampedAndAPitchOfZeroOrLessIsRefused) {
    AudioSource& source = MakeSource();
    source.SetVolume(3.0f);
    EXPECT_EQ(source.Volume(), 1.0f);
    source.SetVolume(-1.0f);
    EXPECT_EQ(source.Volume(), 0.0f);
    // A value other than 1, so that a refused pitch which reset the source would show. The voice
    // in the backend must keep it too.
    source.SetPitch(1.5f);
    for (const float pitch : {0.0f, -1.0f}) {
        log.Clear();
        source.SetPitch(pitch);
        EXPECT_EQ(source.Pitch(), 1.5f);
        EXPECT_EQ(VoiceOf(source).pitch, 1.5f);
        EXPECT_TRUE(log.ContainsText("is not played"));
    }
}

TEST_F(AudioSourceTest, DeactivatingStopsItPlayingWhileInactiveWarnsAndDestroyingFreesTheVoice) {
    AudioSource& source = MakeSource();
    source.Play();
    source.PlayOneShot(Clip(0.5f));
    // Deactivating ends both the clip and its one-shots.
    object->SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(backend.OneShots().empty());
    log.Clear();
    source.Play();
    source.PlayOneShot(Clip(0.5f));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(backend.OneShots().empty());
    // One warning for each refused call, Play and PlayOneShot.
    EXPECT_EQ(log.Messages().size(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Cannot play a disabled audio source"));

    object->SetActive(true);
    // The voice outlasts being disabled; only destroying the source frees it.
    EXPECT_NE(backend.Find(source.Voice()), nullptr);
    scene.Destroy(*object);
    // Read between Destroy and Step: the source is still there until Step removes it, and must not
    // be touched afterwards.
    const engine::VoiceId voice = source.Voice();
    scene.Step(0.01f);
    EXPECT_EQ(backend.Find(voice), nullptr);
}

} // namespace
