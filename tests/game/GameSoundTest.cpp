// The game's sound as main() makes it: every shipped clip loads, the bottles of the game's own
// template pour with the filling sound and follow the saved sound switch, and a clip that cannot be
// read is named in an error while the game plays on without it.

#include "game/GameSound.h"

#include "board/BottleView.h"
#include "board/LevelView.h"
#include "data/MemoryDataStorage.h"
#include "data/SavedDataBoolObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/WorkerTask.h"
#include "engine/input/Input.h"
#include "engine/platform/FileIO.h"
#include "engine/platform/Json.h"
#include "game/Game.h"
#include "levels/AutoGenerateBottle.h"
#include "levels/GenerateBottleFromFile.h"
#include "support/TempDir.h"
#include "ui/SoundManagerEvent.h"
#include "ui/SoundPitchPlayer.h"
#include "ui/SoundPitchPlayerInstance.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

using decant::GameSound;

const std::filesystem::path kShippedAssets = std::filesystem::path(DECANT_SOURCE_DIR) / "assets";

// The parts main() owns, in the order they must go: the scene first, the backend last.
struct SoundRun {
    engine::NullAudioBackend backend;
    decant::test::MemoryDataStorage storage;
    engine::AssetRegistry registry;
    engine::Scene scene;
};

TEST(GameSoundTest, EveryShippedClipLoadsWithoutAWord) {
    engine::CapturingLogSink log;
    SoundRun run;
    const GameSound& sound =
        GameSound::Setup(run.registry, run.scene, run.backend, kShippedAssets, run.storage);
    for (const auto& [name, file] : GameSound::ReadConfig(kShippedAssets).clips) {
        SCOPED_TRACE(name);
        const decant::SoundClip clip = sound.Clip(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_GT(clip->Length(), 0.0f);
    }
    EXPECT_EQ(GameSound::ReadConfig(kShippedAssets).clips.size(), 5u);
    EXPECT_NEAR(sound.Clip("filling")->Length(), 1.6f, 0.01f);
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Messages());
    EXPECT_EQ(GameSound::Find(run.registry), &sound);
    // The pitch player of the click, with the authored steps.
    ASSERT_NE(sound.pitchPlayer->Instance(), nullptr);
    EXPECT_EQ(sound.pitchPlayer->Instance()->source->Clip(), sound.Clip("click"));
    sound.pitchPlayer->IncreasePitch();
    EXPECT_NEAR(sound.pitchPlayer->Instance()->Pitch(), 1.1f, 1e-5f);
}

TEST(GameSoundTest, TheGamesBottlesPourWithTheFillingSoundAndFollowTheSavedSwitch) {
    decant::GenerateBottleFromFile::ResetMemorySavedDictForTests();
    decant::AutoGenerateBottle::ResetMemorySavedDictForTests();
    SoundRun run;
    engine::Input input;
    const GameSound& sound =
        GameSound::Setup(run.registry, run.scene, run.backend, kShippedAssets, run.storage);
    decant::Game* game = decant::Game::Build(run.scene, run.registry, &input, kShippedAssets, run.storage,
                                             decant::Pictures::Skip);
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 20 && game->Board() == nullptr; ++i) {
        run.scene.Work().WaitIdle();
        run.scene.Step(1.0f / 60.0f);
    }
    ASSERT_NE(game->Board(), nullptr);
    const auto bottles = game->Board()->gameObject().GetComponentsInChildren<decant::BottleView>();
    ASSERT_FALSE(bottles.empty());
    for (const decant::BottleView* bottle : bottles) {
        ASSERT_NE(bottle->audioSource, nullptr);
        EXPECT_EQ(bottle->audioSource->Clip(), sound.Clip("filling"));
        EXPECT_FALSE(bottle->audioSource->Loop());
        EXPECT_EQ(bottle->soundManagerEvent, sound.soundManagerEvent);
        EXPECT_EQ(bottle->audioSource->Volume(), 1.0f);
    }
    sound.soundOn->SetValue(false);
    for (const decant::BottleView* bottle : bottles)
        EXPECT_EQ(bottle->audioSource->Volume(), 0.0f);
    EXPECT_FALSE(run.storage.GetData<bool>("SoundOn", true)) << "the switch is saved";
    decant::GenerateBottleFromFile::ResetMemorySavedDictForTests();
    decant::AutoGenerateBottle::ResetMemorySavedDictForTests();
}

TEST(GameSoundTest, AClipThatCannotBeReadIsNamedAndTheRestPlay) {
    const decant::test::TempDir folder;
    std::filesystem::create_directories(folder / "sounds");
    std::filesystem::copy_file(kShippedAssets / "sounds" / "click.wav", folder / "sounds" / "click.wav");
    std::ofstream(folder / "sounds" / "broken.wav") << "not a sound";
    std::ofstream(folder / "game.json") << R"({"sound": {"clips": {"click": "sounds/click.wav",
        "broken": "sounds/broken.wav", "gone": "sounds/gone.wav"}, "repeatGuard": {"deltaTime": "soon"}}})";
    // Set up from the folder, or as main() does: game.json parsed once and the clips read on a
    // worker while the window opens, then set up from what it read. The same is said either way.
    std::vector<std::vector<std::string>> said;
    for (const bool onAWorker : {false, true}) {
        SCOPED_TRACE(onAWorker ? "read on a worker" : "read in Setup");
        engine::CapturingLogSink log;
        SoundRun run;
        std::optional<GameSound::Loaded> loaded;
        if (onAWorker) {
            engine::WorkerResult<GameSound::Loaded> reading([dir = folder.Path()] {
                const auto text = engine::ReadFile(dir / "game.json");
                GameSound::Loaded read =
                    GameSound::Load(engine::json::Parse(*text, "game.json").value(), dir);
                engine::AudioClip::ReleaseWorkerThreadState();
                return read;
            });
            loaded = reading.Take();
            ASSERT_TRUE(loaded.has_value());
        }
        const GameSound& sound =
            loaded ? GameSound::Setup(run.registry, run.scene, run.backend, std::move(*loaded), run.storage)
                   : GameSound::Setup(run.registry, run.scene, run.backend, folder.Path(), run.storage);
        EXPECT_NE(sound.Clip("click"), nullptr);
        for (const char* name : {"broken", "gone"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(sound.Clip(name), nullptr);
            EXPECT_TRUE(log.ContainsText((folder / "sounds" / (std::string(name) + ".wav")).string()));
            EXPECT_TRUE(log.ContainsText(std::string("the \"") + name + "\" sound is silent"));
        }
        EXPECT_TRUE(log.ContainsText("sound member \"deltaTime\" is not a number"));
        std::vector<std::string> errors;
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level == engine::LogLevel::Error) errors.push_back(line.message);
        }
        said.push_back(std::move(errors));
        sound.PlayEffect("gone");
        EXPECT_EQ(run.backend.OneShotsStarted(), 0);
    }
    ASSERT_EQ(said.size(), 2U);
    EXPECT_EQ(said[1], said[0]);
}

// The game's config keeps game.json as parsed, and the sound read from it is the sound read from
// the file: a start parses the file once for both.
TEST(GameSoundTest, TheSoundReadFromTheParsedGameFileIsTheFilesSound) {
    const std::optional<decant::GameConfig> config = decant::GameConfig::Load(kShippedAssets);
    ASSERT_TRUE(config.has_value());
    const GameSound::Config fromFile = GameSound::ReadConfig(kShippedAssets);
    const GameSound::Config fromParsed = GameSound::ReadConfig(config->gameFile);
    EXPECT_FALSE(config->gameFile.Member("sound").IsNull());
    EXPECT_EQ(fromParsed.clips, fromFile.clips);
    EXPECT_EQ(fromParsed.soundOnKey, fromFile.soundOnKey);
    EXPECT_EQ(fromParsed.musicOnKey, fromFile.musicOnKey);
    EXPECT_EQ(fromParsed.repeatDeltaTime, fromFile.repeatDeltaTime);
    EXPECT_EQ(fromParsed.maxPitch, fromFile.maxPitch);
}

} // namespace
