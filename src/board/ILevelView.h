#pragma once
// The board contract: what the level progression, the level controller (for the help buttons),
// the difficulty view and the bottles may ask of the board of one level. LevelView implements it.
// Main thread only; nothing here fails loudly: a refused call logs (or not) and changes nothing.
// Each aid answers whether it applied, and if not why, after doing everything it does either way.

#include "core/AidResult.h"
#include "core/LevelDifficult.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
}

namespace decant {

class WaterParticleGenerator;

class ILevelView {
public:
    virtual ~ILevelView() = default;

    // Starts the initialisation: the bottles exist when it returns; two frames later they are wired,
    // control is on and the first history snapshot is recorded.
    virtual void Init() = 0;
    // Lets every bottle release what it made for drawing; call before destroying SceneObject().
    virtual void CleanLevel() = 0;
    // Where each pour asks for its water stream; nullptr when the board has none. (The method's name
    // hides the class's inside boards: spell the type decant::WaterParticleGenerator there.)
    virtual decant::WaterParticleGenerator* WaterParticleGenerator() const = 0;
    // Raised once, at the end of the completion celebration.
    virtual engine::Event<>& OnLevelCompleted() = 0;
    // The board's scene object; destroying it removes the level with its bottles.
    virtual engine::GameObject& SceneObject() const = 0;
    // Takes back the moves since the previous snapshot; refused silently while pours run.
    virtual AidResult Undo() = 0;
    // Mixes the layers inside every bottle that holds two or more; refused while pours run.
    virtual AidResult ShuffleColor() = 0;
    // The difficulty label for the board's bottle count.
    virtual LevelDifficult GetDifficult() = 0;
    // Allows the next pour onto a different colour (one pour start uses it up).
    virtual AidResult EnableAddDiffColor() = 0;
    // Adds one empty bottle, once per level start.
    virtual AidResult AddBottle() = 0;
};

} // namespace decant
