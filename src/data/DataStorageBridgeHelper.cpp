/*
 * Keeps a list of bridges and saves them together from one component. Setup creates the list,
 * which releases the waiting Autosave routine; that polls SaveIsDue and calls ForceSaveData, as
 * OnApplicationPause does. One last-saved time is shared by all bridges, so a save from either
 * path restarts every period. SetScene must come before the Instance call that creates the
 * component.
 */
#include "data/DataStorageBridgeHelper.h"

#include "data/DataStorageBridge.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <string>

namespace decant {

engine::Scene*& DataStorageBridgeHelper::SceneSlot() {
    static engine::Scene* scene = nullptr;
    return scene;
}

engine::Handle<DataStorageBridgeHelper>& DataStorageBridgeHelper::InstanceSlot() {
    static engine::Handle<DataStorageBridgeHelper> instance;
    return instance;
}

DataStorageBridgeHelper* DataStorageBridgeHelper::Instance() {
    // The slot holds a handle, so a destroyed component reads as null here and a new one is
    // created, starting with no bridges.
    if (DataStorageBridgeHelper* existing = InstanceSlot().Get()) return existing;
    engine::Scene* scene = SceneSlot();
    if (scene == nullptr) {
        engine::Log::Error(kObjectName, "No scene to run in: data is saved only when asked");
        return nullptr;
    }
    engine::GameObject& object = scene->CreateGameObject(std::string(kObjectName));
    object.SetSurvivesSceneChange(true);
    DataStorageBridgeHelper& helper = object.AddComponent<DataStorageBridgeHelper>();
    InstanceSlot() = &helper;
    return &helper;
}

void DataStorageBridgeHelper::SetScene(engine::Scene* scene) {
    SceneSlot() = scene;
}

void DataStorageBridgeHelper::ResetForTests() {
    SceneSlot() = nullptr;
    InstanceSlot().Reset();
}

void DataStorageBridgeHelper::Setup(DataStorageBridge& target) {
    if (!_targets) _targets.emplace();
    // Handles of destroyed bridges give null and never match; they stay in the list and the loops
    // below skip them.
    const bool known = std::any_of(_targets->begin(), _targets->end(),
                                   [&target](const auto& handle) { return handle.Get() == &target; });
    if (!known) _targets->emplace_back(target);
}

void DataStorageBridgeHelper::ForceSaveData() {
    if (_targets) {
        // A copy: a bridge's callbacks before saving may load (and so register) another bridge.
        const std::vector<engine::Handle<DataStorageBridge>> targets = *_targets;
        // Bridges registered during this loop wait for the next save.
        for (const auto& handle : targets) {
            DataStorageBridge* bridge = handle.Get();
            if (bridge == nullptr) continue;
            bridge->SaveData(true);
            if (EventDataBoolObject* flag = bridge->ForceSaveData()) flag->SetValue(false);
        }
    }
    _lastSavedTime = EngineTime();
}

void DataStorageBridgeHelper::OnEnable() {
    // Disabling only the component keeps its routine; enabling it again must not start a second.
    if (!IsRoutineRunning(_autosave)) _autosave = StartRoutine(Autosave());
}

void DataStorageBridgeHelper::OnApplicationPause(bool paused) {
    if (paused) ForceSaveData();
}

float DataStorageBridgeHelper::EngineTime() const {
    return static_cast<float>(time().time);
}

bool DataStorageBridgeHelper::SaveIsDue() const {
    // Dereferenced without a check: Autosave calls this only once the list exists.
    for (const auto& handle : *_targets) {
        const DataStorageBridge* bridge = handle.Get();
        if (bridge == nullptr) continue;
        // A setting of 0.25 gives 15 seconds, raised to 30; a setting of 1 gives 60, and the save
        // falls due past 60, not at it. The shortest live period decides for all.
        const float period = std::max(bridge->DeltaMinutesSave() * 60.0f, kMinimumSavePeriodSeconds);
        const EventDataBoolObject* flag = bridge->ForceSaveData();
        if (EngineTime() - _lastSavedTime > period || (flag != nullptr && flag->Value())) return true;
    }
    return false;
}

engine::Routine DataStorageBridgeHelper::Autosave() {
    co_await engine::WaitUntil{[this] { return _targets.has_value(); }};
    for (;;) {
        // One forced save resets the time and every flag, so at most one save per pass.
        if (SaveIsDue()) {
            ForceSaveData();
            co_await engine::WaitSeconds{kPauseAfterSaveSeconds};
        }
        // Without this suspension, a pass with nothing due would loop forever within one frame.
        co_await engine::NextFrame{};
    }
}

} // namespace decant
