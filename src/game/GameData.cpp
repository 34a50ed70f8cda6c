/*
 * Wires the saved-data assets together so that the launch counter is stored under its key through
 * the bridge into the save file, then raises the counter by one and hands back the bridge and the
 * counter.
 */
#include "game/GameData.h"

#include "data/BinaryDataStorage.h"
#include "data/DataStorageBridge.h"
#include "data/DataStorageBridgeHelper.h"
#include "data/EventDataBoolObject.h"
#include "data/SavedDataIntObject.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/Log.h"

#include <string>

namespace decant {

GameData GameData::Setup(engine::AssetRegistry& assets, engine::Scene& scene) {
    auto* saveFile = assets.Create<BinaryDataStorage>("SaveFile");
    saveFile->fileName = std::string(kSaveFileName);

    auto* forceSave = assets.Create<EventDataBoolObject>("ForceSaveData");
    auto* bridge = assets.Create<DataStorageBridge>("DataStorageBridge");
    bridge->target.objTarget = saveFile;
    bridge->forceSaveData = forceSave;

    auto* launchCount = assets.Create<SavedDataIntObject>(std::string(kLaunchCountKey));
    launchCount->dataKey = std::string(kLaunchCountKey);
    launchCount->sourceData.objTarget = bridge;

    DataStorageBridgeHelper::SetScene(&scene);
    // The first use of the saved value comes last, once the key, the bridge and the scene are set.
    launchCount->AddInt(1);
    engine::Log::Info("GameData", "Launch {0}", launchCount->Value());
    return GameData(*bridge, *launchCount);
}

} // namespace decant
