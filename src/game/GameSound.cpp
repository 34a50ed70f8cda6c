/*
 * Loads the game's sounds and wires up what plays them. Configuration and clips are read first
 * into a Loaded value, which needs neither registry nor scene; Setup then turns it into the
 * GameSound asset, the saved switches, the sound manager's template and the assets that play
 * through it. Playing goes by clip name: an effect passes through the repeat guard, music goes
 * straight to the manager event, and a pouring bottle gets a source of its own. A name without a
 * loaded clip plays nothing, so a missing sound never stops the game.
 */
#include "game/GameSound.h"

#include "board/BottleView.h"
#include "data/SavedDataBoolObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileIO.h"
#include "engine/platform/Json.h"
#include "ui/SoundManager.h"
#include "ui/SoundManagerEvent.h"
#include "ui/SoundPitchPlayer.h"
#include "ui/SoundPitchPlayerInstance.h"
#include "ui/SoundPlayEffectAntiImmediately.h"

namespace decant {
namespace {

constexpr const char* kGameFile = "game.json";
constexpr const char* kAssetName = "GameSound";

// Reads a number member into `value` when it is there and a number; else logs and keeps it.
void ReadNumber(const engine::json::Value& section, const char* name, float& value) {
    const engine::json::Value member = section.Member(name);
    if (member.IsNull()) return;
    if (const auto number = member.AsNumber()) {
        value = static_cast<float>(*number);
        return;
    }
    engine::Log::Error(kGameFile, "sound member \"{0}\" is not a number; it stays {1}", name, value);
}

// An empty text is refused like a wrong kind, so a saved key can't become empty: "soundOn": "" is
// logged and the key already in `value` stays.
void ReadText(const engine::json::Value& section, const char* name, std::string& value) {
    const engine::json::Value member = section.Member(name);
    if (member.IsNull()) return;
    const auto text = member.AsString();
    if (text && !text->empty()) {
        value = *text;
        return;
    }
    engine::Log::Error(kGameFile, "sound member \"{0}\" is not a name; it stays \"{1}\"", name, value);
}

// Makes a saved switch that starts as on. The key names both the asset in the registry and the
// entry in the storage, and the storage is only pointed to, so it must outlive the switch.
SavedDataBoolObject* MakeSwitch(engine::AssetRegistry& assets, const std::string& key,
                                engine::Object& storage) {
    auto* value = assets.Create<SavedDataBoolObject>(key, true);
    value->dataKey = key;
    value->sourceData.objTarget = &storage;
    return value;
}

// The click at a rising pitch, for authored lists that count something up (through the shared
// instance); it lives for the run, like the service.
void MakePitchPlayer(engine::Scene& scene, engine::IAudioBackend& backend, const GameSound& sound,
                     const GameSound::Config& config) {
    engine::GameObject& object = scene.CreateGameObject("SoundPitchPlayer");
    object.SetSurvivesSceneChange(true);
    auto& source = object.AddComponent<engine::AudioSource>(backend);
    // The clip is looked up once, here, so the clips must already be in `sound`. Without a "click"
    // clip the source is given a null one.
    source.SetClip(sound.Clip("click"));
    // The batch lasts until the function returns, so the player is added, given its fields and
    // reset all within it. Keep new field assignments inside this scope.
    engine::Scene::ConstructionBatch batch(scene);
    auto& player = object.AddComponent<SoundPitchPlayer>();
    player.soundManagerEvent = sound.soundManagerEvent;
    player.instanceObject = sound.pitchPlayer;
    player.source = &source;
    player.minPitch = config.minPitch;
    player.maxPitch = config.maxPitch;
    player.pitchStep = config.pitchStep;
    player.repeatPitch = config.repeatPitch;
    player.ResetPitch();
}

} // namespace

// A file that can't be read or parsed gives the default configuration instead of an error to the
// caller.
GameSound::Config GameSound::ReadConfig(const std::filesystem::path& assetsDirectory) {
    const std::optional<std::string> text = engine::ReadFile(assetsDirectory / kGameFile);
    if (!text) return Config{};
    const std::optional<engine::json::Value> root = engine::json::Parse(*text, kGameFile);
    if (!root) return Config{};
    return ReadConfig(*root);
}

GameSound::Config GameSound::ReadConfig(const engine::json::Value& gameFile) {
    Config config;
    const engine::json::Value sound = gameFile.Member("sound");
    if (sound.IsNull()) return config;
    const engine::json::Value clips = sound.Member("clips");
    for (const std::string& name : clips.MemberNames()) {
        // An entry of the wrong kind is logged and skipped on its own; the other clips are still
        // read.
        if (const auto file = clips.Member(name).AsString()) {
            config.clips[name] = *file;
        } else {
            engine::Log::Error(kGameFile, "sound clip \"{0}\" is not a file name", name);
        }
    }
    ReadText(sound.Member("savedKeys"), "soundOn", config.soundOnKey);
    ReadText(sound.Member("savedKeys"), "musicOn", config.musicOnKey);
    ReadNumber(sound.Member("repeatGuard"), "deltaTime", config.repeatDeltaTime);
    const engine::json::Value pitch = sound.Member("pitch");
    ReadNumber(pitch, "minPitch", config.minPitch);
    ReadNumber(pitch, "maxPitch", config.maxPitch);
    ReadNumber(pitch, "pitchStep", config.pitchStep);
    // Falls back to the value already in the configuration, like the numbers above.
    config.repeatPitch = pitch.Member("repeatPitch").BoolOr(config.repeatPitch);
    return config;
}

// Keeps a failed load in the list, next to its name, instead of reporting it. Setup logs it later
// and leaves that one sound out.
GameSound::Loaded GameSound::Load(const engine::json::Value& gameFile,
                                  const std::filesystem::path& assetsDirectory) {
    Loaded loaded;
    loaded.config = ReadConfig(gameFile);
    for (const auto& [name, file] : loaded.config.clips) {
        auto clip = engine::AudioClip::Load(assetsDirectory / file);
        loaded.clips.emplace_back(name, std::move(clip));
    }
    return loaded;
}

GameSound& GameSound::Setup(engine::AssetRegistry& assets, engine::Scene& scene,
                            engine::IAudioBackend& backend, const std::filesystem::path& assetsDirectory,
                            engine::Object& storage) {
    const std::optional<std::string> text = engine::ReadFile(assetsDirectory / kGameFile);
    const std::optional<engine::json::Value> root =
        text ? engine::json::Parse(*text, kGameFile) : std::optional<engine::json::Value>();
    // Without a readable file an empty value goes through the same path, so Setup still makes
    // every asset and switch.
    return Setup(assets, scene, backend, Load(root.value_or(engine::json::Value()), assetsDirectory),
                 storage);
}

GameSound& GameSound::Setup(engine::AssetRegistry& assets, engine::Scene& scene,
                            engine::IAudioBackend& backend, Loaded loaded, engine::Object& storage) {
    // Refers into `loaded`, which this function owns by value. Only the clips are moved out below,
    // so the keys and numbers stay valid to the end.
    const Config& config = loaded.config;
    GameSound& sound = *assets.Create<GameSound>(kAssetName);
    sound._backend = &backend;
    auto clips = std::move(loaded.clips);
    for (auto& [name, clip] : clips) {
        // A failed clip isn't fatal. Its name stays out of `_clips`, so Clip gives nullptr for it
        // and the play methods do nothing.
        if (!clip) {
            engine::Log::Error(kAssetName, "{0}; the \"{1}\" sound is silent", clip.Error().message, name);
            continue;
        }
        sound._clips.emplace(name, std::move(clip).Value());
    }
    sound.soundOn = MakeSwitch(assets, config.soundOnKey, storage);
    sound.musicOn = MakeSwitch(assets, config.musicOnKey, storage);

    // Copied to locals so that the factory below captures the switch pointers themselves. It can
    // run after Setup has returned, so the backend it refers to must still be alive then.
    SavedDataBoolObject* soundOn = sound.soundOn;
    SavedDataBoolObject* musicOn = sound.musicOn;
    const auto* serviceTemplate = assets.Create<engine::PrefabOf<SoundManager>>(
        "SoundManager", "SoundManager",
        [&backend, soundOn, musicOn](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& object = s.CreateGameObject("SoundManager", parent);
            auto& service = object.AddComponent<SoundManager>(backend);
            service.soundOnSwitch = soundOn;
            service.musicOnSwitch = musicOn;
            return object;
        });
    // Made before the effects and the pitch player, which both take this pointer.
    sound.soundManagerEvent = assets.Create<SoundManagerEvent>("SoundManagerEvent");
    sound.soundManagerEvent->soundManagerTemplate = serviceTemplate;
    sound.soundManagerEvent->scene = &scene;
    sound.effects = assets.Create<SoundPlayEffectAntiImmediately>("SoundPlayEffectAntiImmediately");
    sound.effects->deltaTime = config.repeatDeltaTime;
    sound.effects->soundManagerEvent = sound.soundManagerEvent;
    // The guard measures time on this scene's clock, so the scene must outlive the effects asset.
    sound.effects->clock = &scene.time();
    sound.pitchPlayer = assets.Create<SoundPitchPlayerInstance>("SoundPitchPlayerInstance");
    // Comes last because it reads the clips, the manager event and the shared pitch instance from
    // `sound`.
    MakePitchPlayer(scene, backend, sound, config);
    return sound;
}

GameSound* GameSound::Find(const engine::AssetRegistry& assets) {
    return assets.Find<GameSound>(kAssetName);
}

// Gives nullptr for an unknown name or a clip that failed to load; callers must check before
// playing.
SoundClip GameSound::Clip(std::string_view name) const {
    const auto found = _clips.find(name);
    return found == _clips.end() ? nullptr : found->second;
}

// Goes through the guard that holds `repeatDeltaTime`, unlike the music, which starts directly on
// the manager event.
void GameSound::PlayEffect(std::string_view name) const {
    if (SoundClip clip = Clip(name)) effects->PlayEffect(clip);
}

void GameSound::PlayMusic() const {
    if (SoundClip clip = Clip("music")) soundManagerEvent->PlayALoop(clip);
}

// Adds a new source on every call, so call it once for each bottle. Without a "filling" clip the
// bottle is left untouched, its `audioSource` and `soundManagerEvent` included.
void GameSound::AddPourSound(BottleView& bottle) const {
    SoundClip clip = Clip("filling");
    if (clip == nullptr) return;
    auto& source = bottle.gameObject().AddComponent<engine::AudioSource>(*_backend);
    source.SetClip(std::move(clip));
    bottle.audioSource = &source;
    bottle.soundManagerEvent = soundManagerEvent;
}

} // namespace decant
