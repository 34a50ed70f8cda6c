#pragma once
// The game's sound, made once at start: the clips of game.json's "sound" section (read from the
// assets folder), the saved sound and music switches, the sound service's template with its shared
// event, the effects' repeat guard, and a pitch player of the click (with the "pitch" settings)
// reached through its shared instance. Everything lives in the asset registry, and the service and
// the pitch player in the scene, for the run; Find() gives it back to the parts that play sounds.
//
//   "sound": {"clips": {"click": "sounds/click.wav", "complete": "sounds/complete.wav",
//                       "music": "sounds/music.wav", "filling": "sounds/filling.wav",
//                       "refused": "sounds/refused.wav"},
//             "savedKeys": {"soundOn": "SoundOn", "musicOn": "MusicOn"},
//             "repeatGuard": {"deltaTime": 0.1},
//             "pitch": {"minPitch": 1.0, "maxPitch": 1.5, "pitchStep": 0.1, "repeatPitch": true}}
//
// A clip that cannot be read is logged with its file and the reason, and plays as silence; a
// missing section or member keeps the defaults above. The switches are on until the save says
// otherwise.

#include "engine/core/Asset.h"
#include "engine/core/Result.h"
#include "engine/platform/Json.h"
#include "ui/ISoundManager.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class AssetRegistry;
class AudioClip;
class IAudioBackend;
class Object;
class Scene;
} // namespace engine

namespace decant {

class BottleView;
class SavedDataBoolObject;
class SoundManager;
class SoundManagerEvent;
class SoundPitchPlayerInstance;
class SoundPlayEffectAntiImmediately;

class GameSound : public engine::Asset {
public:
    struct Config {
        // Clip name -> file, relative to the assets folder.
        std::map<std::string, std::string> clips = {{"click", "sounds/click.wav"},
                                                    {"complete", "sounds/complete.wav"},
                                                    {"music", "sounds/music.wav"},
                                                    {"filling", "sounds/filling.wav"},
                                                    {"refused", "sounds/refused.wav"}};
        std::string soundOnKey = "SoundOn";
        std::string musicOnKey = "MusicOn";
        float repeatDeltaTime = 0.1f;
        float minPitch = 1.0f;
        float maxPitch = 1.5f;
        float pitchStep = 0.1f;
        bool repeatPitch = true;
    };

    // What Setup needs from the files: the section and every clip it names, read or why not. Load
    // touches nothing but the files, so a host may run it on a worker while its window opens.
    struct Loaded {
        Config config;
        std::vector<std::pair<std::string, engine::Result<std::shared_ptr<engine::AudioClip>>>> clips;
    };

    // The "sound" section of game.json; what cannot be read is logged and keeps its default.
    static Config ReadConfig(const std::filesystem::path& assetsDirectory);
    // The same from game.json already parsed (its root object).
    static Config ReadConfig(const engine::json::Value& gameFile);
    // The section of that game.json, and its clips read from the assets folder. On a worker, end the
    // work with engine::AudioClip::ReleaseWorkerThreadState().
    static Loaded Load(const engine::json::Value& gameFile, const std::filesystem::path& assetsDirectory);
    // Makes everything in `assets`; `storage` keeps the switches (an IDataStorage object alive for
    // the run), `backend` the host's. The service itself is made on first use. A clip that could not
    // be read is logged here.
    static GameSound& Setup(engine::AssetRegistry& assets, engine::Scene& scene,
                            engine::IAudioBackend& backend, Loaded loaded, engine::Object& storage);
    // Reads game.json and the clips, then the same.
    static GameSound& Setup(engine::AssetRegistry& assets, engine::Scene& scene,
                            engine::IAudioBackend& backend, const std::filesystem::path& assetsDirectory,
                            engine::Object& storage);
    // The one Setup made, or nullptr (a game built without sound).
    static GameSound* Find(const engine::AssetRegistry& assets);

    // The clip of that name; nullptr when it is not authored or could not be read.
    SoundClip Clip(std::string_view name) const;
    // An effect through the repeat guard, by clip name.
    void PlayEffect(std::string_view name) const;
    // Starts the music loop.
    void PlayMusic() const;
    // Gives a bottle of the template its pouring sound: a source with the pour clip, following
    // the sound switch.
    void AddPourSound(BottleView& bottle) const;

    SavedDataBoolObject* soundOn = nullptr;
    SavedDataBoolObject* musicOn = nullptr;
    SoundManagerEvent* soundManagerEvent = nullptr;
    SoundPlayEffectAntiImmediately* effects = nullptr;
    SoundPitchPlayerInstance* pitchPlayer = nullptr;

private:
    engine::IAudioBackend* _backend = nullptr;
    std::map<std::string, SoundClip, std::less<>> _clips;
};

} // namespace decant
