#pragma once
// The storage bridges' companion: one component per run, on a scene object named
// "DataStorageBridgeHelper" that survives scene changes, created on first demand in the scene
// given to SetScene(). Every bridge registers itself when it first loads; from then on:
//   - each frame, once any bridge is registered, all of them are saved (forced) when more than
//     max(deltaMinutesSave x 60, 30) seconds of engine frame time have passed since the last
//     forced save (time 0 counts as one), or when a bridge's forceSaveData flag reads true; after a
//     save the check pauses 0.5 seconds and one frame;
//   - going to the background saves them all at once; so does quitting, which the runtime reports
//     as going to the background first.
// Engine time is the scene's game time; it does not advance while the game is in the background.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineRunner.h"

#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace decant {

class DataStorageBridge;

class DataStorageBridgeHelper : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "DataStorageBridgeHelper";
    static constexpr float kMinimumSavePeriodSeconds = 30.0f;
    static constexpr float kPauseAfterSaveSeconds = 0.5f;

    // The companion, created in the scene given to SetScene() if there is none (or it was
    // destroyed); nullptr, logged, while no scene is known.
    static DataStorageBridgeHelper* Instance();
    // Where Instance() creates the companion; the game calls this once its scene exists.
    static void SetScene(engine::Scene* scene);
    // Forgets the scene and the companion, as at the start of a process.
    static void ResetForTests();

    // Registers a bridge; registering it again changes nothing.
    void Setup(DataStorageBridge& target);
    // Saves every registered bridge (forced) and clears its forceSaveData flag, in registration
    // order; then counts this moment as the last save.
    void ForceSaveData();

    std::size_t TargetCount() const { return _targets ? _targets->size() : 0; }
    float LastSavedTime() const { return _lastSavedTime; }

protected:
    void OnEnable() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine Autosave();
    // True when some bridge's period has run out or its flag asks for a save.
    bool SaveIsDue() const;
    float EngineTime() const;

    static engine::Scene*& SceneSlot();
    static engine::Handle<DataStorageBridgeHelper>& InstanceSlot();

    // Nothing until the first bridge registers; the autosave waits for that.
    std::optional<std::vector<engine::Handle<DataStorageBridge>>> _targets;
    float _lastSavedTime = 0.0f;
    engine::RoutineId _autosave;
};

} // namespace decant
