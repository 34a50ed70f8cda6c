#pragma once
// The game's saved data: the save file, the storage bridge every saved value goes through, and the saved
// values the demo keeps (its launch counter). Made once at start by main(), after the runtime; the assets
// live in the runtime's registry for the whole run.

#include <string_view>

namespace engine {
class AssetRegistry;
class Scene;
} // namespace engine

namespace decant {

class DataStorageBridge;
class SavedDataIntObject;

class GameData {
public:
    static constexpr std::string_view kSaveFileName = "decant.save";
    static constexpr std::string_view kLaunchCountKey = "LaunchCount";

    // Creates the storage assets, lets the bridge's companion run in `scene`, and counts this launch (which
    // loads the save file).
    static GameData Setup(engine::AssetRegistry& assets, engine::Scene& scene);

    DataStorageBridge& Storage() const { return *_bridge; }
    SavedDataIntObject& LaunchCount() const { return *_launchCount; }

private:
    GameData(DataStorageBridge& bridge, SavedDataIntObject& launchCount)
        : _bridge(&bridge), _launchCount(&launchCount) {}

    DataStorageBridge* _bridge;
    SavedDataIntObject* _launchCount;
};

} // namespace decant
